// The file viewers inside the main window: picture geometry and scroll bars, the zoom
// commands, the Flash page's zoom, rich-text and web pages, programs, and the empty page
// area of file types without a viewer.

#include "../page/PageFixture.h"
#include "VdTest.h"
#include "controls/flash/TShockwaveFlashEx.h"
#include "controls/image/TLumoImageEx.h"
#include "platform/richtext/PlainText.h"
#include "platform/ui/MessageBox.h"
#include "platform/web/LibraryFiles.h"
#include "platform/web/WebPageView.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/viewers/FileViewers.h"
#include "reader/viewers/PageDisplayInstall.h"
#include "reader/viewers/PicturePlacement.h"
#include "reader/viewers/ZoomRatio.h"

#include <QDesktopServices>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>

using namespace vd::reader;

namespace {

// Encodes a one-colour PNG in memory. The tests compare only rectangles and scroll ranges, so the
// size is what counts and the colour is arbitrary.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A QImage made from a size starts with uninitialised pixels, so it is filled before it is
    // saved.
    image.fill(QColor(20, 120, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What QDesktopServices was asked to open.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    // Every address received, in order and with repeats, so a document opened twice would fail the
    // list comparison.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this slot by its name, given as the string "open" to setUrlHandler,
    // so a rename here has to be made there too.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row. Every case
// therefore starts with a new window, new nodes and ratio 1/1, and nothing a test adds to the tree
// reaches the next one.
class TestViewers : public QObject
{
    Q_OBJECT

    std::unique_ptr<PageFixture> f;
    // Borrowed from installPageDisplay() and not deleted here. It is valid only between init() and
    // cleanup(), and so are w() and v(), which go through the fixture and this pointer.
    PageSubsystem *parts = nullptr;

    TfrmTree &w() { return *f->window; }
    FileViewers &v() { return *parts->viewers; }

    // Names the panes not hidden, in the fixed order of the list below, so a test can compare the
    // whole result and also catch a pane left over from the previous page. isHidden() reads the
    // pane's own flag, so a parent that is not on screen does not make a pane count as hidden.
    QStringList shownPanes()
    {
        QStringList shown;
        // A braced list in a range-for needs one element type, hence the casts of the rich-text
        // control and the movie to QWidget.
        for (QWidget *pane : {w().pageArea().PanelLeft, w().pageArea().PanelLeftFree,
                              w().pageArea().PanelBook, w().pageArea().PanelPictureViewer,
                              w().pageArea().PanelmyWebBrowser, w().pageArea().PanelMediaPlayer,
                              static_cast<QWidget *>(w().pageArea().myRichEditFile),
                              static_cast<QWidget *>(v().myFlash)})
            if (!pane->isHidden())
                shown << pane->objectName();
        return shown;
    }

    // Most checks can follow this call directly. Web addresses and zoom steps that come faster
    // than a frame settle later, and the tests wait for those with QTRY macros.
    void show(const QString &cod)
    {
        parts->display->Load_Dsc_And_SubDsc(QStringLiteral("t"), cod, true);
    }

    // A picture page: node `cod` showing a picture of the given size.
    void picturePage(qint64 cod, QSize size, const QString &stretchColumn = {})
    {
        const QString name = QStringLiteral("Data/pics/p%1.png").arg(cod);
        f->write(name, pngOf(size.width(), size.height()));
        f->node(cod, 1, 0, 5, QStringLiteral("picture"));
        // The stored path differs from the written one in case and in its separators, so each
        // picture page also exercises the file resolver. The last argument is the file type: 3 is
        // a picture, and elsewhere here 1 is rich text, 2 a web page, 5 a movie, 7 a program or
        // document, while 4 has no viewer.
        f->file(cod, QStringLiteral("data\\PICS\\p%1.png").arg(cod), 3);
        // Without a column name no advanced row is written, and the picture follows the zoom ratio
        // alone.
        if (!stretchColumn.isEmpty())
            f->advanced(cod, stretchColumn, {1});
    }

private Q_SLOTS:
    void init()
    {
        // Rows and files come first, then buildTree(), then the page display on top of the
        // fixture's navigator. A test that adds a node later has to call buildTree() again before
        // showing it.
        f = std::make_unique<PageFixture>();
        f->node(10, 1, 0, 2, QStringLiteral("text"), QStringLiteral("body"));
        picturePage(40, {400, 300});
        // The sizes are chosen against the 500 x 400 page area set below: 200 x 100 is smaller
        // than it in both directions, 1000 x 800 larger in both.
        picturePage(41, {200, 100}, QStringLiteral("BigStretch"));
        picturePage(42, {200, 100}, QStringLiteral("SmallStretch"));
        picturePage(43, {1000, 800}, QStringLiteral("SmallStretch"));
        f->node(50, 1, 0, 5, QStringLiteral("movie"));
        // No such file is written, so the movie page is tested by its pane and zoom calls, not by
        // what it plays.
        f->file(50, QStringLiteral("Data\\movies\\missing.swf"), 5);
        f->node(51, 1, 0, 5, QStringLiteral("acrobat"));
        f->file(51, QStringLiteral("Data\\doc.pdf"), 4);
        // The file exists, so the empty page expected for node 51 comes from its type and not from
        // a missing file.
        f->write(QStringLiteral("Data/doc.pdf"), "%PDF-1.4");
        f->node(52, 1, 0, 5, QStringLiteral("rich text"));
        // The spaces around the command are deliberate: richTextFile() expects it to arrive
        // trimmed.
        f->file(52, QStringLiteral("Data\\Doc.RTF"), 1, QStringLiteral(" VELLANEXT "));
        f->write(
            QStringLiteral("Data/doc.rtf"),
            R"({\rtf1\ansi\ansicpg1256{\fonttbl{\f0\fcharset178 Tahoma;}}\f0 \'d3\'e1\'c7\'e3 Rich\par})");
        f->node(53, 1, 0, 5, QStringLiteral("unresolved"));
        // Same type as node 52 but with no file behind it, which lets richTextFile() tell an
        // unresolved reference from a loaded one.
        f->file(53, QStringLiteral("Data\\nothere.rtf"), 1);
        f->node(54, 1, 0, 5, QStringLiteral("no file row"));
        f->node(55, 1, 0, 5, QStringLiteral("web page"));
        f->file(55, QStringLiteral("Data\\page.htm"), 2);
        f->write(QStringLiteral("Data/page.htm"), "<html><body dir=rtl>صفحه</body></html>");
        f->buildTree();
        parts = &installPageDisplay(w(), f->navigator.get());
        parts->startupStep(StartupStep::TemplateLayout);
        // Every rectangle expected in the window tests is worked out from this size, unless the
        // test resizes the panel itself.
        f->showPageArea(500, 400);
    }

    void cleanup()
    {
        // Cleared before the fixture goes, so no pointer into the destroyed window remains.
        parts = nullptr;
        f.reset();
    }

    // ---- the geometry, without widgets ----------------------------------------------------

    void pictureLayout_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<bool>("small");
        QTest::addColumn<bool>("big");
        QTest::addColumn<QRect>("image");
        QTest::addColumn<int>("hMax"); // -1: no bar
        QTest::addColumn<int>("vMax");
        const QSize p(400, 300);
        // Centring halves the space left over: (500 - 400) / 2 = 50 and (400 - 300) / 2 = 50.
        QTest::newRow("centred") << p << 1 << 1 << false << false << QRect(50, 50, 400, 300) << -1
                                 << -1;
        // The expected maxima are 11 steps for each 100 pixels of overflow: 800 - 500 = 300 gives
        // 33 and 600 - 400 = 200 gives 22. A picture that overflows starts at 0 instead of being
        // centred.
        QTest::newRow("2/1 scrolls")
            << p << 2 << 1 << false << false << QRect(0, 0, 800, 600) << 33 << 22;
        QTest::newRow("1/2") << p << 1 << 2 << false << false << QRect(150, 125, 200, 150) << -1
                             << -1;
        // The two directions are decided separately: 900 - 500 = 400 pixels over gives 44 steps
        // across, while the height of 100 fits and is centred at 150.
        QTest::newRow("wide only")
            << QSize(900, 100) << 1 << 1 << false << false << QRect(0, 150, 900, 100) << 44 << -1;
        // The smaller of 500/200 = 2.5 and 400/100 = 4 is used, so the picture becomes 500 x 250
        // and (400 - 250) / 2 = 75 is left above it.
        QTest::newRow("BigStretch fits")
            << QSize(200, 100) << 1 << 1 << false << true << QRect(0, 75, 500, 250) << -1 << -1;
        // At 3/1 the picture would be 600 x 300 and need a horizontal bar. The fit ignores the
        // ratio, so the result equals the row above.
        QTest::newRow("BigStretch whatever the zoom")
            << QSize(200, 100) << 3 << 1 << false << true << QRect(0, 75, 500, 250) << -1 << -1;
        QTest::newRow("SmallStretch leaves a small picture")
            << QSize(200, 100) << 1 << 1 << true << false << QRect(150, 150, 200, 100) << -1 << -1;
        // Both directions give the factor 1/2, so the picture fills the panel exactly with no
        // margin.
        QTest::newRow("SmallStretch fits a large one")
            << QSize(1000, 800) << 1 << 1 << true << false << QRect(0, 0, 500, 400) << -1 << -1;
        // Here the height limits the fit: 400/400 = 1 is less than 500/100 = 5, so the size stays
        // and only the sides get a margin of 200.
        QTest::newRow("tall fit") << QSize(100, 400) << 1 << 1 << false << true
                                  << QRect(200, 0, 100, 400) << -1 << -1;
        // A default QSize is invalid, with both sides -1. The layout has to give an empty
        // rectangle at the panel's centre, even with stretching on, and not a negative size or a
        // division by zero.
        QTest::newRow("no picture")
            << QSize() << 1 << 1 << false << true << QRect(250, 200, 0, 0) << -1 << -1;
    }

    void pictureLayout()
    {
        QFETCH(QSize, picture);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(bool, small);
        QFETCH(bool, big);
        QFETCH(QRect, image);
        QFETCH(int, hMax);
        QFETCH(int, vMax);
        const PicturePlace place =
            layoutPicture({500, 400}, picture, numerator, denominator, small, big);
        QCOMPARE(place.image, image);
        // The maximum means something only for a visible bar, so a hidden one is compared as -1
        // whatever it holds.
        QCOMPARE(place.horizontal.visible ? place.horizontal.maximum : -1, hMax);
        QCOMPARE(place.vertical.visible ? place.vertical.maximum : -1, vMax);
    }

    void fitRoundsHalvesToEven()
    {
        // 3 x 2 into 5 x 5: height 2 x 5/3 = 3.33 -> 3; 10 x 1 into 25 x 25: 2.5 -> 2.
        QCOMPARE(fitPicture({5, 5}, {3, 2}), QRect(0, 1, 5, 3));
        // Sizes round halves to even, but the offset drops its fraction: (25 - 2) / 2 = 11.5 gives
        // 11, where rounding to even would give 12.
        QCOMPARE(fitPicture({25, 25}, {10, 1}), QRect(0, 11, 25, 2));
        QCOMPARE(fitPicture({25, 25}, {10, 3}), QRect(0, 8, 25, 8)); // 7.5 -> 8
    }

    void zoomRatios()
    {
        // A default ratio is 1/1. Steps above it change the numerator and steps below it the
        // denominator, so three steps in give 4/1, and 1/1 is passed once between 2/1 and 1/2.
        ZoomRatio r;
        for (int i = 0; i < 3; ++i)
            r = zoomedIn(r);
        QCOMPARE(r, (ZoomRatio{4, 1}));
        r = zoomedOut(zoomedOut(r));
        QCOMPARE(r, (ZoomRatio{2, 1}));
        QCOMPARE(zoomedOut(ZoomRatio{}), (ZoomRatio{1, 2}));
        QCOMPARE(zoomedOut(ZoomRatio{1, 2}), (ZoomRatio{1, 3}));
        QCOMPARE(zoomedIn(ZoomRatio{1, 3}), (ZoomRatio{1, 2}));
        QCOMPARE(zoomedIn(ZoomRatio{1, 2}), (ZoomRatio{1, 1}));
    }

    // ---- the picture viewer in the window -------------------------------------------------

    void pictureCentred()
    {
        show(QStringLiteral("40"));
        QCOMPARE(w().pageArea().PanelPictureViewer->size(), QSize(500, 400));
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("PanelPictureViewer")});
        // The path has the spelling found on disk, not the stored "data\PICS", which matters where
        // file names are case-sensitive.
        QCOMPARE(w().state().MediaPath, f->dir.path() + QStringLiteral("/Data/pics/p40.png"));
        QCOMPARE(v().myPictureViewer->geometry(), QRect(50, 50, 400, 300));
        QVERIFY(v().ScrollBarPic1->isHidden());
        QVERIFY(v().ScrollBarPic2->isHidden());
        // Zoom is expressed through the control's geometry, so stretching is on even at 1/1.
        QVERIFY(v().myPictureViewer->Stretch());
    }

    void pictureZoomedScrolls()
    {
        show(QStringLiteral("40"));
        v().ImgZoomInClick();
        QCOMPARE(w().state().zoomNumerator(), 2);
        // The picture keeps the full rectangle from 0, 0: the 17 pixels taken by each bar are not
        // subtracted in the layout.
        QCOMPARE(v().myPictureViewer->geometry(), QRect(0, 0, 800, 600));
        QVERIFY(!v().ScrollBarPic1->isHidden());
        QVERIFY(!v().ScrollBarPic2->isHidden());
        // ScrollBarPic2 is the horizontal bar and ScrollBarPic1 the vertical one, which the names
        // do not tell.
        QCOMPARE(v().ScrollBarPic2->maximum(), 33);
        QCOMPARE(v().ScrollBarPic1->maximum(), 22);
        QCOMPARE(v().ScrollBarPic1->value(), 0);
        QCOMPARE(v().ScrollBarPic1->pageStep(), 5);
        // Docked: the horizontal bar along the bottom, the vertical one on the left above it.
        QCOMPARE(v().ScrollBarPic2->geometry(), QRect(0, 383, 500, 17));
        QCOMPARE(v().ScrollBarPic1->geometry(), QRect(0, 0, 17, 383));
        // A refresh keeps the page: nothing was hidden or loaded again.
        QCOMPARE(parts->display->CurrentPageFlag, 0);

        // One step moves the picture 10 pixels, so 3 steps give -30 and the page step of 5 is 50
        // pixels.
        v().ScrollBarPic2->setValue(3);
        QCOMPARE(v().myPictureViewer->pos(), QPoint(-30, 0));
        // The end of the range goes past the overflow: 22 steps move the picture up 220 pixels
        // although only 200 are out of view. Each bar changes its own direction and leaves the
        // other at -30.
        v().ScrollBarPic1->setValue(22);
        QCOMPARE(v().myPictureViewer->pos(), QPoint(-30, -220));

        // Back to 1/1: centred again and the bars go (a step right after another is
        // shown a frame later).
        v().ImgZoomOutClick();
        QTRY_COMPARE(v().myPictureViewer->geometry(), QRect(50, 50, 400, 300));
        QVERIFY(v().ScrollBarPic1->isHidden());
    }

    void pictureStretch_data()
    {
        QTest::addColumn<QString>("cod");
        QTest::addColumn<QRect>("image");
        QTest::newRow("BigStretch fits a small picture") << "41" << QRect(0, 75, 500, 250);
        QTest::newRow("SmallStretch leaves a small picture") << "42" << QRect(150, 150, 200, 100);
        QTest::newRow("SmallStretch fits a large picture") << "43" << QRect(0, 0, 500, 400);
    }

    void pictureStretch()
    {
        QFETCH(QString, cod);
        QFETCH(QRect, image);
        show(cod);
        QCOMPARE(v().myPictureViewer->geometry(), image);
        QVERIFY(v().ScrollBarPic1->isHidden());
        QVERIFY(v().ScrollBarPic2->isHidden());
        // Zooming a fitted picture keeps it fitted.
        v().ImgZoomInClick();
        // Node 42 is left out because its small picture is not fitted but shown by the ratio, so a
        // zoom step may change its rectangle.
        if (cod != QLatin1String("42"))
            QCOMPARE(v().myPictureViewer->geometry(), image);
    }

    void pictureFollowsThePanelSize()
    {
        show(QStringLiteral("41"));
        w().pageArea().PanelMain->setGeometry(0, 0, 300, 400);
        // Qt posts layout requests as events, so they are processed before the geometry is read.
        QCoreApplication::processEvents();
        QCOMPARE(w().pageArea().PanelPictureViewer->size(), QSize(300, 400));
        // The fit is computed again for the new width: 300/200 = 1.5 gives 300 x 150, with (400 -
        // 150) / 2 = 125 above.
        QCOMPARE(v().myPictureViewer->geometry(), QRect(0, 125, 300, 150));

        show(QStringLiteral("40"));
        // The panel is still 300 wide, so the 400 wide picture overflows by 100 and gets 11 steps,
        // while its height of 300 stays centred at 50.
        QCOMPARE(v().myPictureViewer->geometry(), QRect(0, 50, 400, 300));
        QCOMPARE(v().ScrollBarPic2->maximum(), 11);
        w().pageArea().PanelMain->setGeometry(0, 0, 500, 400);
        QCoreApplication::processEvents();
        QCOMPARE(v().myPictureViewer->geometry(), QRect(50, 50, 400, 300));
        QVERIFY(v().ScrollBarPic2->isHidden());
    }

    void zoomCommandsSequence()
    {
        show(QStringLiteral("10"));
        // Made after the first display, so it counts only the pages shown again by the zoom steps.
        QSignalSpy shown(parts->display, &PageDisplay::pageShown);
        for (int i = 0; i < 3; ++i)
            v().ImgZoomInClick();
        // The ratio changes at once; steps faster than a frame show the page once more
        // (the first at once, the others together at the latest ratio).
        QCOMPARE(w().state().zoomNumerator(), 4);
        // Text zoom is checked through the font size in the generated RTF: 144 at 4/1 and 72 at
        // 2/1, which is 36 for each whole step of the ratio.
        QTRY_VERIFY(parts->display->dscDocument().contains(QStringLiteral(R"(\f0\fs144)")));
        QCOMPARE(shown.count(), 2);
        v().ImgZoomOutClick();
        v().ImgZoomOutClick();
        QCOMPARE(w().state().zoomNumerator(), 2);
        QCOMPARE(w().state().zoomDenominator(), 1);
        QTRY_VERIFY(parts->display->dscDocument().contains(QStringLiteral(R"(\f0\fs72)")));
        // The page display holds codes padded with zeros to ten digits, although show() was given
        // "10".
        QCOMPARE(parts->display->CurrentCod, QStringLiteral("0000000010"));
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("PanelLeft")});
        // The next page starts at 1/1.
        show(QStringLiteral("40"));
        QCOMPARE(w().state().zoomNumerator(), 1);
        QCOMPARE(w().state().zoomDenominator(), 1);
        v().ImgZoomOutClick();
        QCOMPARE(w().state().zoomDenominator(), 2);
        QTRY_COMPARE(v().myPictureViewer->geometry(), QRect(150, 125, 200, 150));
    }

    // A burst of zoom steps (a movie sending them, a held key) while the page is large:
    // the page is shown a bounded number of times, at the latest ratio, however many
    // steps came.
    void zoomStepsInABurstShowThePageAtTheLatestRatio()
    {
        show(QStringLiteral("10"));
        QSignalSpy shown(parts->display, &PageDisplay::pageShown);
        // Each pair returns to 1/1, so after 40 steps the single step below leaves 2/1. An
        // intermediate ratio shown last would fail the check on the font size.
        for (int i = 0; i < 20; ++i) {
            v().ImgZoomInClick();
            v().ImgZoomOutClick();
        }
        v().ImgZoomInClick();
        QCOMPARE(w().state().zoomNumerator(), 2);
        QTRY_VERIFY(parts->display->dscDocument().contains(QStringLiteral(R"(\f0\fs72)")));
        // An upper limit and not an exact count, because the number of showings depends on timing.
        QVERIFY2(shown.count() <= 3, qPrintable(QString::number(shown.count())));
    }

    // ---- the other viewers ----------------------------------------------------------------

    void flashZoom()
    {
        QSignalSpy zoomed(&v(), &FileViewers::movieZoomed);
        show(QStringLiteral("50"));
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("myFlash")});
        QCOMPARE(zoomed.count(), 0); // 1/1 on a first display: no zoom call
        v().ImgZoomOutClick();
        QCOMPARE(zoomed.count(), 1);
        // The movie has no reduced size: 1/2 is sent as 0, the same value as the return to 1/1
        // below. takeFirst() also empties the spy, so the next wait sees only new calls.
        QCOMPARE(zoomed.takeFirst().at(0).toInt(), 0);
        v().ImgZoomInClick(); // 1/1
        v().ImgZoomInClick(); // 2/1
        // The emptiness test has to come first, since last() may not be called on an empty list
        // while the zoom call is still pending.
        QTRY_VERIFY(!zoomed.isEmpty() && zoomed.last().at(0).toInt() == 2);
        QCOMPARE(v().myFlash->zoomLevel(), 2);
        // Back at 1/1 the movie loses its enlargement.
        v().ImgZoomOutClick();
        QTRY_VERIFY(!zoomed.isEmpty() && zoomed.last().at(0).toInt() == 0);
        QCOMPARE(v().myFlash->zoomLevel(), 1);

        // Another page hides the movie without stopping it.
        show(QStringLiteral("10"));
        QVERIFY(v().myFlash->isHidden());
    }

    void fileTypeWithoutViewerShowsAnEmptyPageArea_data()
    {
        QTest::addColumn<QString>("cod");
        QTest::newRow("type 4") << "51";
        QTest::newRow("no BookTreeFile row") << "54";
    }

    void fileTypeWithoutViewerShowsAnEmptyPageArea()
    {
        QFETCH(QString, cod);
        // A picture is shown first so that there is a pane to hide. Starting from an empty area,
        // the test could pass without anything being cleared.
        show(QStringLiteral("40"));
        show(cod);
        QCOMPARE(shownPanes(), QStringList{});
        QVERIFY(!f->commands.isCommandAvailable(25));
    }

    void richTextFile()
    {
        QStringList commands;
        parts->display->setRunCommandAfter([&](const QString &c) { commands << c; });
        show(QStringLiteral("52"));
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("myRichEditFile")});
        // The escaped bytes of the file are read in code page 1256, which it declares, and come
        // out as Persian text before "Rich".
        QCOMPARE(vd::richtext::plainText(*w().pageArea().myRichEditFile->document()).trimmed(),
                 QStringLiteral("سلام Rich"));
        QCOMPARE(commands, QStringList{QStringLiteral("VELLANEXT")});
        QCOMPARE(parts->display->CommandAfter, QStringLiteral("VELLANEXT"));

        // An unresolved reference shows the viewer with what it held.
        show(QStringLiteral("53"));
        // The empty path shows that nothing was resolved, and the command of the previous page has
        // to be gone too, or it would belong to the wrong page.
        QVERIFY(w().state().MediaPath.isEmpty());
        QVERIFY(parts->display->CommandAfter.isEmpty());
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("myRichEditFile")});
        QVERIFY(vd::richtext::plainText(*w().pageArea().myRichEditFile->document())
                    .contains(QStringLiteral("Rich")));
    }

    void webPage()
    {
        QVERIFY(!v().myWebBrowser()); // made with the first web page
        show(QStringLiteral("55"));
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("PanelmyWebBrowser")});
        QVERIFY(v().myWebBrowser());
        // Through the library's own scheme, never as a file address.
        QTRY_COMPARE_WITH_TIMEOUT(v().myWebBrowser()->url(),
                                  QUrl(QStringLiteral("vdlibrary://library/Data/page.htm")), 20000);
        QCOMPARE(v().myWebBrowser()->parentWidget(), w().pageArea().PanelmyWebBrowser);
    }

    // A stored reference may be a page of the web; one that leads out of the library shows
    // nothing, as a missing file.
    void webPageReferences_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("url"); // empty: nothing is loaded
        // The spaces around the stored address have to be trimmed, as MediaPath is compared with
        // the bare address. Only the address is checked, not the content of a page.
        QTest::newRow("web address") << " http://127.0.0.1:9/site.html "
                                     << "http://127.0.0.1:9/site.html";
        QTest::newRow("out of the library") << "..\\..\\..\\..\\..\\..\\etc\\passwd"
                                            << "";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "";
        QTest::newRow("file address") << "file:///etc/passwd"
                                      << "";
        QTest::newRow("user database") << "VellaDexUser.vdb"
                                       << "";
    }
    void webPageReferences()
    {
        QFETCH(QString, reference);
        QFETCH(QString, url);
        // The explicit length of 16 keeps the zero byte at the end of the header, where a plain C
        // string would stop.
        f->write(QStringLiteral("VellaDexUser.vdb"), QByteArray("SQLite format 3\0", 16));
        // Names the file just written as the user's database, so the last row tests a file that
        // exists inside the library and is still refused.
        w().state().UserDbPath = f->dir.path() + QStringLiteral("/VellaDexUser.vdb");
        f->node(56, 1, 0, 5, QStringLiteral("reference"));
        f->file(56, reference, 2);
        f->buildTree();
        show(QStringLiteral("56"));
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("PanelmyWebBrowser")});
        if (url.isEmpty()) {
            // The user database resolves, but the viewer's scheme does not serve it.
            if (reference.endsWith(QLatin1String(".vdb"))) {
                QCOMPARE(w().state().MediaPath, w().state().UserDbPath);
                const QUrl address = vd::web::WebPageView::urlFor(w().state().MediaPath);
                QCOMPARE(address, QUrl(QStringLiteral("vdlibrary://library/VellaDexUser.vdb")));
                QCOMPARE(int(vd::web::LibraryFiles::instance().resolve(address).status),
                         int(vd::web::LibraryFiles::Reply::Denied));
            } else {
                QVERIFY(w().state().MediaPath.isEmpty());
                // The browser is made on demand, so it may not exist when nothing was loaded. If
                // it does, it must not have gone to any address.
                QVERIFY(!v().myWebBrowser() || v().myWebBrowser()->url().isEmpty());
            }
        } else {
            QCOMPARE(w().state().MediaPath, url);
            QTRY_COMPARE_WITH_TIMEOUT(v().myWebBrowser()->url(), QUrl(url), 20000);
        }
    }

#ifndef Q_OS_WIN
    void programIsStartedAndWaitedFor()
    {
        // The script writes this file only after its sleep, so a display that did not wait would
        // find it missing.
        const QString marker = f->dir.path() + QStringLiteral("/ran");
        // Written as "Tool" while the row stores "Tool.exe": the resolver has to find the program
        // without its ending.
        const QString script = f->write(
            QStringLiteral("Data/Tool"),
            QStringLiteral("#!/bin/sh\nsleep 0.2\necho done > '%1'\n").arg(marker).toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        f->node(70, 1, 0, 5, QStringLiteral("program"));
        f->file(70, QStringLiteral("Data\\Tool.exe"), 7);
        f->buildTree();
        show(QStringLiteral("70"));
        // The display went on only once the program had ended.
        QVERIFY(QFile::exists(marker));
        QCOMPARE(shownPanes(), QStringList{});
    }
#endif

    // File type 7 starts what the shell would: a program (executable, ELF or "#!"), or else
    // the document with the desktop's program for it, without waiting.
    void programEntriesOpenAsTheShellWould_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("expected"); // "run", "open" or "nothing"
        // The script leaves a trace next to itself, named after its own path with ".ran" added, so
        // the test can tell that this very file was run.
        const QByteArray script = "#!/bin/sh\necho ran > \"$0.ran\"\n";
        QTest::newRow("script") << "Data\\tool.sh"
                                << "Data/tool.sh" << script << true << "run";
        QTest::newRow("stored .exe of a script") << "Data\\Tool.exe"
                                                 << "Data/tool" << script << true << "run";
        QTest::newRow("document") << "Data\\book.pdf"
                                  << "Data/book.pdf" << QByteArray("%PDF-1.4") << false << "open";
        // The permission alone does not make a program: without an ELF or "#!" start the file is
        // still opened as a document.
        QTest::newRow("executable document")
            << "Data\\book.pdf"
            << "Data/book.pdf" << QByteArray("%PDF-1.4") << true << "open";
        QTest::newRow("script that may not run") << "Data\\tool.sh"
                                                 << "Data/tool.sh" << script << false << "open";
        QTest::newRow("windows program")
            << "Data\\setup.exe"
            << "Data/setup.exe" << QByteArray("MZ\x90") << false << "open";
        // The file exists and may run, so only its place outside the library keeps it from
        // starting. It is not handed to the desktop either.
        QTest::newRow("program outside the library")
            << "..\\t7-outside.sh"
            << "../t7-outside.sh" << script << true << "nothing";
    }
    void programEntriesOpenAsTheShellWould()
    {
#ifdef Q_OS_WIN
        QSKIP("programs are recognised by their ending on Windows");
#endif
        QFETCH(QString, stored);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(QString, expected);
        // The library is a folder inside this one, so the row that climbs out with ".." still
        // lands in a temporary folder that is removed with the test.
        QTemporaryDir outer;
        const QString library = outer.path() + QStringLiteral("/library");
        QDir().mkpath(library);
        w().state().AppDir = library;
        // The resolver is replaced together with AppDir, as otherwise stored paths would still be
        // looked up in the fixture's folder.
        w().state().Files = DataFileResolver(library, QString());
        const QString path = library + QLatin1Char('/') + file;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        if (executable)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DesktopRecorder desktop;
        // Takes over "file" addresses for the whole process, so the documents are recorded here
        // and no real program starts.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
        QStringList boxes;
        vd::ui::setMessageObserver(
            [&](QMessageBox::Icon, const QString &, const QString &text) { boxes << text; });
        f->node(71, 1, 0, 5, QStringLiteral("entry"));
        f->file(71, stored, 7);
        f->buildTree();
        show(QStringLiteral("71"));
        // Both hooks refer to locals of this function and are removed before the first comparison.
        // A failing QCOMPARE returns at once and would otherwise leave them pointing at destroyed
        // objects.
        vd::ui::setMessageObserver({});
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // The address is expected in canonical form, without ".." or symbolic links, which a
        // temporary folder's path may contain.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // Can be checked at once because a program is waited for. The check works both ways: a
        // document or a refused file must leave no trace of having run.
        QCOMPARE(QFile::exists(path + QStringLiteral(".ran")), expected == u"run");
        QCOMPARE(desktop.opened,
                 expected == u"open" ? QList<QUrl>{QUrl::fromLocalFile(canonical)} : QList<QUrl>{});
        // No row shows a message, so a reference that leads out of the library is passed over
        // silently.
        QCOMPARE(boxes, QStringList{});
    }

    void programEntryThatCannotBeOpenedIsReported()
    {
        // No program for local files on this (offscreen) desktop: the attached-file error
        // box says so.
        f->write(QStringLiteral("Data/book.pdf"), "%PDF-1.4");
        f->node(72, 1, 0, 5, QStringLiteral("document"));
        f->file(72, QStringLiteral("Data\\book.pdf"), 7);
        f->buildTree();
        QStringList boxes;
        vd::ui::setMessageObserver(
            [&](QMessageBox::Icon, const QString &title, const QString &text) {
                // Title and text are joined so that one comparison covers both the title and the
                // start of the message.
                boxes << title + QLatin1Char(':') + text;
            });
        QSignalSpy failed(&v(), &FileViewers::loadFailed);
        show(QStringLiteral("72"));
        vd::ui::setMessageObserver({});
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(QStringLiteral("خطا:Cannot open file")),
                 qPrintable(boxes.first()));
        // The signal comes once along with the box, so other code can learn of the failure without
        // reading the message.
        QCOMPARE(failed.size(), 1);
    }

    void unreadablePictureIsReported()
    {
        QStringList boxes;
        vd::ui::setMessageObserver(
            [&](QMessageBox::Icon, const QString &title, const QString &) { boxes << title; });
        // Replaces the valid picture from init(). The path still resolves, so the error comes from
        // reading the content, and the picture pane stays shown.
        f->write(QStringLiteral("Data/pics/p40.png"), "not a picture");
        show(QStringLiteral("40"));
        vd::ui::setMessageObserver({});
        QCOMPARE(boxes, QStringList{QStringLiteral("خطا")});
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("PanelPictureViewer")});
    }

    void homePageAtStartUp()
    {
        // Set before the step runs, which takes the home page from this record.
        w().state().AppRec.HomeTreeCod = 40;
        parts->startupStep(StartupStep::HomePage);
        QCOMPARE(parts->display->CurrentCod, QStringLiteral("0000000040"));
        QCOMPARE(parts->display->CurrentPageFlag, 1);
        // The step also selects the node in the tree, so tree and page agree. The navigator
        // accepts the code without its leading zeros.
        QCOMPARE(f->treeView->Selected(), f->navigator->GetNodeOfCod(u"40"));
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("PanelPictureViewer")});
    }

    void stopPageMovieAtClose()
    {
        show(QStringLiteral("50"));
        parts->closeStep(CloseStep::StopPageMovie);
        QVERIFY(!v().myFlash->isPlaying());
    }
};

// The include below brings in the meta-object code for the Q_OBJECT classes, which is needed here
// because they are declared in a source file and not in a header.
VD_TEST_MAIN(TestViewers)
#include "tst_viewers.moc"
