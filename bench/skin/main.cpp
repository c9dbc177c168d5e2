// Times the template build at the tables' bounds: 800 images (every command with its four
// looks, the rest plain and tiled pictures), a switch between two such templates, and the
// re-tiling of a resize.
//
// Baseline: none; the times stand against a frame (a resize) and a blink (a switch).
//
//   bench_skin [repetitions]

#include "BenchSupport.h"
#include "SkinFixture.h"
#include "reader/core/TfrmTree.h"
#include "reader/skin/SkinController.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vd::reader;
using namespace vd::reader::skin;

namespace {

void writeTemplate(SkinFixture &f, int cod, const QColor &color)
{
    f.link(1, cod);
    int row = 0;
    SkinFixture::Row r;
    r.cod = cod;
    // 27 commands x 4 looks = 108 rows, 135 images with the hidden copies.
    for (int c = 0; c < kCommandCount; ++c)
        for (int state = 0; state < 4; ++state) {
            r.row = ++row;
            r.kind = KindButtonLook;
            r.command = c;
            r.state = state;
            r.left = 4 + 38 * (c % 26);
            r.top = 4 + 38 * (c / 26);
            r.width = r.height = 36;
            r.file = f.picture(QStringLiteral("b%1_%2_%3.png").arg(cod).arg(c).arg(state),
                               color.lighter(100 + 10 * state), QSize(36, 36));
            f.add(r);
        }
    // The rest of the 800: small pictures, every tenth one tiled and anchored.
    const QString small = f.picture(QStringLiteral("p%1.png").arg(cod), color, QSize(10, 10));
    for (int i = 0; i < kMaxTemplateImages - 135; ++i) {
        SkinFixture::Row p;
        p.cod = cod;
        p.row = ++row;
        p.kind = KindPicture;
        p.file = small;
        p.left = (i * 13) % 780;
        p.top = 80 + (i * 7) % 480;
        p.width = p.height = 20;
        if (i % 10 == 0) {
            p.tile = QStringLiteral("1");
            p.width = 60;
            p.anchors = 2 | 8;
        }
        f.add(p);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELLADEX_MESSAGES", "stderr");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    SkinFixture f(1, 1);
    writeTemplate(f, 1, QColor(30, 110, 120));
    writeTemplate(f, 2, QColor(80, 80, 110));

    TfrmTree w(f.arguments(), f.dir.path());
    SkinController &skin = installSkin(w);
    QElapsedTimer t;
    t.start();
    if (!w.FormCreate())
        return 1;
    const double startup = double(t.nsecsElapsed()) / 1e6;
    w.show();
    QCoreApplication::processEvents();

    std::vector<double> switches, resizes;
    for (int i = 0; i < repetitions; ++i) {
        w.state().ActiveInterfaceCod = i % 2 ? 1 : 2;
        t.restart();
        skin.TimerChangeTemplateTimer();
        QCoreApplication::processEvents();
        switches.push_back(double(t.nsecsElapsed()) / 1e6);

        t.restart();
        w.resize(i % 2 ? 1000 : 900, 650);
        QCoreApplication::processEvents();
        resizes.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("baseline: none; times stand on their own\n");
    std::printf("images per template: %d\n", skin.TemplateImageCount);
    std::printf("start-up with the first build: %.1f ms\n", startup);
    std::printf("template switch (median of %d): %.1f ms\n", repetitions,
                vd::bench::median(switches));
    std::printf("resize with re-tiling and anchors (median of %d): %.1f ms\n", repetitions,
                vd::bench::median(resizes));
    return 0;
}
