// The assembled reader on the demo library as a Persian reader first meets it: what the
// window paints (the page panels of a heading, the side tabs' captions), how Persian text
// lies in the panes where it is typed or read, the language of Qt's own buttons and
// dialogs, and the demo's own pages, movies and texts.

#include "DemoReader.h"
#include "VdTest.h"

#include "platform/db/Sqlite.h"
#include "platform/text/StoredColor.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/skin/SkinController.h"

#include <QTabBar>
#include <QTabWidget>

#include <memory>

using namespace vd::reader;

namespace {

// The number of pixels of `image` inside `area` that have `colour`, sampled on a grid of
// about `samples` points.
struct Sampled
{
    int total = 0;
    int matching = 0;
    int black = 0;
};

Sampled sample(const QImage &image, const QRect &area, QRgb colour, int samples = 20000)
{
    Sampled s;
    const double step = std::sqrt(double(area.width()) * area.height() / samples);
    for (double y = area.top() + step / 2; y < area.bottom(); y += step)
        for (double x = area.left() + step / 2; x < area.right(); x += step) {
            const QRgb p = image.pixel(int(x), int(y)) & 0xffffff;
            ++s.total;
            s.matching += p == (colour & 0xffffff);
            s.black += p == 0;
        }
    return s;
}

qint64 bookInteger(const QString &library, const QString &sql)
{
    auto book = vd::db::Database::open(library + "/VellaDex.vdb", vd::db::Database::Mode::ReadOnly);
    vd::db::Statement s = book.prepare(sql);
    return s.next() ? s.integer(0) : -1;
}

} // namespace

class TestReaderLooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A heading has no page: its panel shows the node's panel colour, which the demo gives
    // as the template's page colour; nothing of it is black.
    void headingPageIsThePageColour_data()
    {
        QTest::addColumn<QString>("cod");
        QTest::newRow("فصل اول: خاک") << "0000000011";
        QTest::newRow("فصل دوم: گیاهان") << "0000000012";
    }
    void headingPageIsThePageColour()
    {
        QFETCH(QString, cod);
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        QVERIFY(r->go(cod));
        TfrmTree &w = *r->w;
        QWidget *page = w.pageArea().PanelLeftFree;
        QTRY_VERIFY(page->isVisible());
        const QRgb expected =
            vd::text::decodeStoredColor(bookInteger(r->path(),
                                                    "SELECT DscBackColor FROM InterfaceOther WHERE "
                                                    "InterfaceCod=1"))
                .rgb();
        const QImage shot = w.grab().toImage();
        const QRect area(page->mapTo(&w, QPoint(0, 0)), page->size());
        const Sampled s = sample(shot, area, expected);
        QVERIFY(s.total >= 15000);
        QCOMPARE(s.black, 0);
        QVERIFY2(s.matching > s.total * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(s.matching).arg(s.total)));
    }
};

VD_TEST_MAIN(TestReaderLooks)
#include "tst_reader_looks.moc"
