// The reader on a screen of device-pixel ratio 2 (QT_SCALE_FACTOR=2, set before the
// application starts): the window's picture has twice the pixels, the text is drawn at the
// screen's resolution (its edges are smoothed, not 2 x 2 blocks) and the template's
// pictures are scaled smoothly.

#include "DemoReader.h"
#include "VdTest.h"

#include "controls/image/TLumoImageEx.h"
#include "platform/db/Sqlite.h"
#include "platform/ui/MessageBox.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/skin/SkinController.h"

#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

using namespace vd::reader;
using vd::controls::TLumoImageEx;

namespace {

struct Blocks
{
    int varied = 0; // blocks whose content changes (an edge runs through them)
    int smooth = 0; // of those, blocks whose four pixels are not all alike
};

// Looks at the 2 x 2 blocks of device pixels that lie over one logical pixel. A picture
// blown up from logical pixels has only uniform blocks; one drawn at the screen's
// resolution has blocks with differing pixels wherever an edge runs. A block counts as
// "varied" when it or its right neighbour holds more than one colour.
Blocks blocks(const QImage &image)
{
    Blocks b;
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 3 < image.width(); x += 2) {
            const QRgb p[4] = {image.pixel(x, y), image.pixel(x + 1, y), image.pixel(x, y + 1),
                               image.pixel(x + 1, y + 1)};
            const bool uniform = p[0] == p[1] && p[0] == p[2] && p[0] == p[3];
            const bool edge = !uniform || image.pixel(x + 2, y) != p[0];
            if (edge) {
                ++b.varied;
                b.smooth += uniform ? 0 : 1;
            }
        }
    return b;
}

// How many distinct grey levels lie strictly between the darkest and the lightest pixel.
int intermediateGreys(const QImage &image)
{
    int darkest = 255, lightest = 0;
    QSet<int> levels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(image.pixel(x, y));
            darkest = qMin(darkest, g);
            lightest = qMax(lightest, g);
            levels.insert(g);
        }
    int n = 0;
    for (int g : levels)
        n += g > darkest + 8 && g < lightest - 8;
    return n;
}

} // namespace

class TestReaderHiDpi : public QObject
{
    Q_OBJECT
    std::unique_ptr<vd::test::DemoLibraryReader> m_r;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(qFuzzyCompare(qApp->devicePixelRatio(), 2.0),
                 "the test runs at a device-pixel ratio of 2");
        const QString demo = QStringLiteral(VD_BINARY_DIR "/demo");
        QVERIFY2(QFile::exists(demo + "/VellaDex.vdb"), "the demo library is built with the tests");
        m_r = std::make_unique<vd::test::DemoLibraryReader>();
        QVERIFY(m_r->prepare({}));
        vd::test::DemoReaderOptions o;
        // Boxes as the program shows them.
        o.observeMessages = false;
        QVERIFY(m_r->open(m_r->path(), o));
        QTRY_VERIFY(!m_r->w->pageArea().RichDsc->toPlainText().trimmed().isEmpty());
    }

    void cleanupTestCase() { m_r.reset(); }

    void windowPictureHasTwiceThePixels()
    {
        QCOMPARE(m_r->w->devicePixelRatioF(), 2.0);
        const QPixmap shot = m_r->w->grab();
        QCOMPARE(shot.devicePixelRatio(), 2.0);
        QCOMPARE(shot.size(), m_r->w->size() * 2);
    }

    void textAtFullResolution()
    {
        QTextEdit *pane = m_r->w->pageArea().RichDsc;
        QVERIFY(pane->isVisible());
        const QImage text = pane->viewport()->grab().toImage();
        QCOMPARE(text.size(), pane->viewport()->size() * 2);
        // Smoothed glyph edges: greys between the ink and the paper ...
        QVERIFY2(intermediateGreys(text) >= 8,
                 qPrintable(QString::number(intermediateGreys(text))));
        // ... and edges that run through the logical pixels, not along them.
        const Blocks b = blocks(text);
        QVERIFY(b.varied > 100);
        QVERIFY2(b.smooth * 3 > b.varied,
                 qPrintable(QStringLiteral("%1 of %2 blocks").arg(b.smooth).arg(b.varied)));
    }

    void templatePicturesScaledSmoothly()
    {
        // A toolbar button drawn at its own size is scaled to twice its pixels.
        auto &skin = *m_r->parts->skin;
        TLumoImageEx *button = skin.CommandImages[std::size_t(vd::reader::skin::CommandId::Back)]
                                                 [vd::reader::skin::LookButton];
        QVERIFY(button && button->isVisible());
        const QImage picture = button->grab().toImage();
        QCOMPARE(picture.size(), button->size() * 2);
        const Blocks b = blocks(picture);
        QVERIFY(b.varied > 20);
        QVERIFY2(b.smooth * 4 > b.varied,
                 qPrintable(QStringLiteral("%1 of %2 blocks").arg(b.smooth).arg(b.varied)));

        // The tiled strip beside the side panel is made at the screen's density.
        QLabel *strip = m_r->w->sidePanel().imgMyPageControl;
        QVERIFY(strip->isVisible());
        QCOMPARE(strip->pixmap().devicePixelRatio(), 2.0);
    }

    void imageSmoothAtAnySize_data()
    {
        QTest::addColumn<bool>("stretch");
        QTest::newRow("own size") << false;
        QTest::newRow("stretched") << true;
    }

    void imageSmoothAtAnySize()
    {
        // Black on the left, white on the right: blown up blocky, the edge would be a
        // step from black to white; scaled smoothly it passes through greys.
        QFETCH(bool, stretch);
        QImage source(8, 8, QImage::Format_RGB32);
        source.fill(Qt::white);
        QPainter(&source).fillRect(0, 0, 4, 8, Qt::black);
        TLumoImageEx image;
        image.setPicture(source);
        image.setStretch(stretch);
        image.resize(stretch ? QSize(24, 24) : QSize(8, 8));
        image.show();
        QVERIFY(QTest::qWaitForWindowExposed(&image));
        const QImage shot = image.grab().toImage();
        QCOMPARE(shot.size(), image.size() * 2);
        QVERIFY(intermediateGreys(shot) >= 1);
        // The picture is scaled once and drawn pixel for pixel: a second paint is alike.
        QCOMPARE(image.grab().toImage(), shot);
    }
};

int main(int argc, char **argv)
{
    // The ratio is the screen's, so it must be set before the application exists.
    qputenv("QT_SCALE_FACTOR", "2");
    vd::test::prepareEnvironment();
    QApplication app(argc, argv);
    TestReaderHiDpi tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_reader_hidpi.moc"
