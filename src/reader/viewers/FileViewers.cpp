#include "reader/viewers/FileViewers.h"

#include "controls/flash/TShockwaveFlashEx.h"
#include "controls/image/TLumoImageEx.h"
#include "platform/files/PathResolver.h"
#include "platform/richtext/RtfReader.h"
#include "platform/ui/MessageBox.h"
#include "platform/web/LibraryFiles.h"
#include "platform/web/WebPageView.h"
#include "reader/core/RunAndWait.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/page/PaneDocument.h"
#include "reader/viewers/ZoomRatio.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace vd::reader {

namespace {

constexpr int kScrollBarThickness = 17;

// The bar counts in steps, not pixels: the change handlers multiply its value by
// kPictureScrollStep. It stays hidden until setScroll() gives it a range.
QScrollBar *pictureScrollBar(QWidget *parent, Qt::Orientation orientation, const char *name)
{
    auto *bar = new QScrollBar(orientation, parent);
    bar->setObjectName(QLatin1String(name));
    bar->setMinimum(0);
    bar->setSingleStep(1);
    bar->setPageStep(5);
    bar->hide();
    return bar;
}

} // namespace

FileViewers::FileViewers(TfrmTree &window, PageDisplay &page)
    : QObject(&window), m_window(window), m_page(&page)
{
    setObjectName(QStringLiteral("FileViewers"));
    m_zoomedPage.setSingleShot(true);
    connect(&m_zoomedPage, &QTimer::timeout, this, &FileViewers::showZoomedPage);

    if (QWidget *panel = m_window.pageArea().PanelPictureViewer) {
        myPictureViewer = new controls::TLumoImageEx(panel);
        myPictureViewer->setObjectName(QStringLiteral("myPictureViewer"));
        ScrollBarPic1 = pictureScrollBar(panel, Qt::Vertical, "ScrollBarPic1");
        ScrollBarPic2 = pictureScrollBar(panel, Qt::Horizontal, "ScrollBarPic2");
        // The horizontal bar runs left to right whatever the window's direction.
        ScrollBarPic2->setLayoutDirection(Qt::LeftToRight);
        connect(ScrollBarPic1, &QScrollBar::valueChanged, this, &FileViewers::ScrollBarPic1Change);
        connect(ScrollBarPic2, &QScrollBar::valueChanged, this, &FileViewers::ScrollBarPic2Change);
        panel->installEventFilter(this);
        // The filter reads the window's members, which die before this object does.
        connect(&m_window, &TfrmTree::destroying, this,
                [this, panel] { panel->removeEventFilter(this); });
    }

    if (QWidget *main = m_window.pageArea().PanelMain) {
        myFlash = new flash::TShockwaveFlashEx(main);
        myFlash->setObjectName(QStringLiteral("myFlash"));
        myFlash->hide();
        if (QLayout *layout = main->layout())
            layout->addWidget(myFlash);
    }

    if (QWidget *browserPanel = m_window.pageArea().PanelmyWebBrowser) {
        if (!browserPanel->layout()) {
            auto *layout = new QVBoxLayout(browserPanel);
            layout->setContentsMargins(0, 0, 0, 0);
        }
    }

    page.setViewers(this);
}

FileViewers::~FileViewers()
{
    // The display can be destroyed before this object; the QPointer is null then and there is
    // nothing to take back.
    if (m_page)
        m_page->setViewers(nullptr);
}

// Does nothing when the view exists. As m_webBrowser is a QPointer, a view destroyed elsewhere is
// made again at the next page.
void FileViewers::ensureWebBrowser()
{
    // The web engine is costly to start: the view is made with the first web page.
    if (m_webBrowser || !m_window.pageArea().PanelmyWebBrowser)
        return;
    m_webBrowser = new web::WebPageView(m_window.pageArea().PanelmyWebBrowser);
    m_webBrowser->setObjectName(QStringLiteral("myWebBrowser"));
    m_window.pageArea().PanelmyWebBrowser->layout()->addWidget(m_webBrowser);
}

// ---- PageFileViewers ----------------------------------------------------------------------

void FileViewers::hideViewers()
{
    // A movie keeps playing while hidden, until the same viewer loads another.
    if (myFlash)
        myFlash->hide();
    if (m_window.pageArea().PanelmyWebBrowser)
        m_window.pageArea().PanelmyWebBrowser->update();
}

void FileViewers::showRichText(const QString &path)
{
    QTextEdit *edit = m_window.pageArea().myRichEditFile;
    if (!edit)
        return;
    // The box is shown before the file is read, so an empty path still brings it up, with its
    // content untouched.
    edit->show();
    if (path.isEmpty())
        return;
    richtext::RtfReader::Options options;
    options.baseDirection = Qt::RightToLeft;
    // Bytes of code page 1256, and a plain-text file, are read as Persian (yeh and kaf as
    // the Persian letters) when the language is Persian.
    options.persianLetters = m_window.state().PersianLetters;
    // A file that is not RTF shows as plain text, as the rich-text box did.
    options.plainTextFallback = true;
    const richtext::RtfReader::Result result = loadPaneFile(edit, path, options);
    if (!result) {
        ui::showError(&m_window,
                      QStringLiteral("Cannot open file \"%1\". %2").arg(path, result.message));
        Q_EMIT loadFailed(path);
    }
}

void FileViewers::showHtml(const QString &path)
{
    if (!m_window.pageArea().PanelmyWebBrowser)
        return;
    m_window.pageArea().PanelmyWebBrowser->show();
    if (path.isEmpty())
        return;
    ensureWebBrowser();
    // The library's pages are served from its own folders only, never its databases.
    web::LibraryFiles &files = web::LibraryFiles::instance();
    // Set again before each Navigate(), because LibraryFiles is one shared instance and the
    // window's folders or databases may have changed since the last page.
    files.setRoots(m_window.state().Files.appDir(), m_window.state().Files.dataCdFolder());
    files.setWithheld({m_window.state().BookDbPath, m_window.state().UserDbPath});
    m_webBrowser->Navigate(path);
}

void FileViewers::showPicture(const QString &path, bool firstDisplay)
{
    if (!myPictureViewer)
        return;
    // Only the first display reads the file and shows the panel; later calls place the picture
    // already loaded at the current ratio.
    if (firstDisplay) {
        myPictureViewer->setStretch(false);
        if (!path.isEmpty() && !myPictureViewer->loadPicture(path)) {
            ui::showError(
                &m_window,
                QStringLiteral("Cannot open file \"%1\". The picture cannot be read.").arg(path));
            Q_EMIT loadFailed(path);
        }
        m_window.pageArea().PanelPictureViewer->show();
        // Must come before panelSize() is read below, or the picture would be placed by the
        // panel's earlier size.
        updateLayoutNow();
    }
    ScrollBarPic1->hide();
    ScrollBarPic2->hide();
    myPictureViewer->setAutoSize(false);
    myPictureViewer->setStretch(true);
    myPictureViewer->show();
    // Without a display both stretch flags count as false.
    applyPlace(layoutPicture(panelSize(), pictureSize(), m_window.state().zoomNumerator(),
                             m_window.state().zoomDenominator(), m_page && m_page->SmallStretch,
                             m_page && m_page->BigStretch));
}

void FileViewers::showFlash(const QString &path, bool firstDisplay)
{
    if (!myFlash)
        return;
    if (firstDisplay) {
        myFlash->show();
        if (!path.isEmpty())
            myFlash->loadMovie(0, path);
    }
    const ZoomRatio ratio{m_window.state().zoomNumerator(), m_window.state().zoomDenominator()};
    if (!ratio.isOne()) {
        // Whole-number division: 3/1 gives 3, 3/2 gives 1 and 1/2 gives 0, the value that resets
        // the view. qMax keeps a zero denominator from dividing.
        const int n = ratio.numerator / qMax(1, ratio.denominator);
        myFlash->zoom(n);
        Q_EMIT movieZoomed(n);
    } else if (myFlash->zoomLevel() != 1) {
        // Back at 1/1 the movie returns to its fitted view instead of keeping the last
        // enlargement.
        myFlash->zoom(0);
        Q_EMIT movieZoomed(0);
    }
}

void FileViewers::startProgram(const QString &path)
{
    if (path.isEmpty())
        return;
    // What the shell did: a program is started and waited for, a document opens with the
    // desktop's program for it and the reader goes on.
    QString why;
    // Each branch returns on success, so the error box below is reached only on failure, with
    // `why` already set.
    if (files::isProgramFile(path)) {
        if (RunAndWait(path))
            return;
        why = QStringLiteral("The program cannot be started.");
    } else {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return;
        why = QStringLiteral("No program opens it.");
    }
    ui::showError(&m_window, QStringLiteral("Cannot open file \"%1\". %2").arg(path, why));
    Q_EMIT loadFailed(path);
}

// ---- picture ------------------------------------------------------------------------------

QSize FileViewers::panelSize() const
{
    // Without a panel this is Qt's invalid size, -1 by -1, not 0 by 0; pictureSize() does the same
    // without a viewer.
    return m_window.pageArea().PanelPictureViewer ? m_window.pageArea().PanelPictureViewer->size()
                                                  : QSize();
}

QSize FileViewers::pictureSize() const
{
    return myPictureViewer ? myPictureViewer->Picture().size() : QSize();
}

void FileViewers::updateLayoutNow()
{
    // The panel's size must be the one it gets once shown before the picture is placed.
    if (m_window.pageArea().PanelMain && m_window.pageArea().PanelMain->layout())
        m_window.pageArea().PanelMain->layout()->activate();
}

// A bar that is not needed is only hidden and keeps its old range and value until it is needed
// again.
void FileViewers::setScroll(QScrollBar *bar, const PictureScroll &scroll)
{
    if (!scroll.visible) {
        bar->hide();
        return;
    }
    bar->setMinimum(0);
    bar->setMaximum(scroll.maximum);
    bar->show();
    bar->raise();
    // Back to the start of the picture. If the value was not 0, valueChanged runs the change
    // handler, which moves the picture to 0 on that axis.
    bar->setValue(0);
}

// The order matters: the picture gets its geometry first, since resetting a bar may move it, and
// docking comes last because it depends on which bars are now shown.
void FileViewers::applyPlace(const PicturePlace &place)
{
    myPictureViewer->setGeometry(place.image);
    setScroll(ScrollBarPic2, place.horizontal);
    setScroll(ScrollBarPic1, place.vertical);
    dockScrollBars();
}

void FileViewers::dockScrollBars()
{
    if (!ScrollBarPic1)
        return;
    const QSize panel = panelSize();
    // The bottom bar takes the full width; the left bar the height above it.
    const bool bottom = !ScrollBarPic2->isHidden();
    // In a panel of 300 by 200 the bottom bar lies at y 183, 300 wide; the left bar is 183 high
    // with the bottom bar shown and 200 without it.
    ScrollBarPic2->setGeometry(0, panel.height() - kScrollBarThickness, panel.width(),
                               kScrollBarThickness);
    ScrollBarPic1->setGeometry(0, 0, kScrollBarThickness,
                               qMax(0, panel.height() - (bottom ? kScrollBarThickness : 0)));
}

void FileViewers::SetAspectRatioPicture()
{
    if (!myPictureViewer)
        return;
    myPictureViewer->setGeometry(fitPicture(panelSize(), pictureSize()));
}

// Runs on every resize of the panel. The picture is fitted again only when the stretch flags call
// for it; otherwise it keeps its present size, zoom included, and only its position and bars are
// worked out anew. Bars that remain go back to 0.
void FileViewers::PanelPictureViewerResize()
{
    if (!myPictureViewer)
        return;
    if (fitsByStretch(panelSize(), pictureSize(), m_page && m_page->SmallStretch,
                      m_page && m_page->BigStretch))
        SetAspectRatioPicture();
    // Bars that the new size no longer needs are hidden as well.
    applyPlace(placePicture(panelSize(), myPictureViewer->size()));
}

void FileViewers::ScrollBarPic1Change()
{
    // The offset is negative because scrolling down moves the picture up behind the panel's edge:
    // at value 3 its top is at -3 * kPictureScrollStep. The horizontal position is left alone.
    myPictureViewer->move(myPictureViewer->x(), -kPictureScrollStep * ScrollBarPic1->value());
}

void FileViewers::ScrollBarPic2Change()
{
    myPictureViewer->move(-kPictureScrollStep * ScrollBarPic2->value(), myPictureViewer->y());
}

bool FileViewers::eventFilter(QObject *watched, QEvent *event)
{
    // Qt has already stored the new size when the resize event arrives, so panelSize() gives the
    // new one here. The event is not consumed and still reaches the panel.
    if (watched == m_window.pageArea().PanelPictureViewer && event->type() == QEvent::Resize)
        PanelPictureViewerResize();
    return QObject::eventFilter(watched, event);
}

// ---- zoom and close -----------------------------------------------------------------------

void FileViewers::zoomTo(int numerator, int denominator)
{
    m_window.state().setZoom(numerator, denominator);
    if (m_zoomedPage.isActive())
        return; // the page is shown at the latest ratio when the timer fires
    constexpr int kFrameMs = 16;
    if (m_sinceZoomedPage.isValid() && m_sinceZoomedPage.elapsed() < kFrameMs) {
        m_zoomedPage.start(int(kFrameMs - m_sinceZoomedPage.elapsed()));
        return;
    }
    showZoomedPage();
}

void FileViewers::showZoomedPage()
{
    if (m_page)
        m_page->refresh();
    m_sinceZoomedPage.start();
}

void FileViewers::ImgZoomInClick()
{
    const ZoomRatio r =
        zoomedIn({m_window.state().zoomNumerator(), m_window.state().zoomDenominator()});
    zoomTo(r.numerator, r.denominator);
}

void FileViewers::ImgZoomOutClick()
{
    const ZoomRatio r =
        zoomedOut({m_window.state().zoomNumerator(), m_window.state().zoomDenominator()});
    zoomTo(r.numerator, r.denominator);
}

// Ends playback, which hideViewers() does not do.
void FileViewers::StopPageMovie()
{
    if (myFlash)
        myFlash->stop();
}

} // namespace vd::reader
