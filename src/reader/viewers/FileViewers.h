#pragma once

#include "platform/web/WebPageView.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/page/PageServices.h"
#include "reader/viewers/PicturePlacement.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QScrollBar;

namespace vd::controls {
class TLumoImageEx;
}
namespace vd::flash {
class TShockwaveFlashEx;
}

namespace vd::reader {

class TfrmTree;

// The viewers of attached files inside the main window's page area: the rich-text box
// (type 1), the web page (type 2), the picture with its scroll bars (type 3), the Flash
// movie (type 5) and programs (type 7); and the zoom commands, which act on the page on
// display. It creates its controls as children of the window's panels: `myPictureViewer`,
// `ScrollBarPic1` and `ScrollBarPic2` in `PanelPictureViewer`, `myFlash` filling
// `PanelMain`, `myWebBrowser` in `PanelmyWebBrowser` (made with the first web page).
class FileViewers : public QObject, public PageFileViewers
{
    Q_OBJECT
public:
    FileViewers(TfrmTree &window, PageDisplay &page);
    ~FileViewers() override;

    // --- PageFileViewers --------------------------------------------------------------
    void hideViewers() override;
    void showRichText(const QString &path) override;
    void showHtml(const QString &path) override;
    void showPicture(const QString &path, bool firstDisplay) override;
    void showFlash(const QString &path, bool firstDisplay) override;
    void startProgram(const QString &path) override;

    // --- commands and events ----------------------------------------------------------
    // Toolbar commands 4 and 5 and the command words "ZOOMIN" and "ZOOMOUT": change the
    // ratio and show the page again at it.
    void ImgZoomInClick();
    void ImgZoomOutClick();
    void PanelPictureViewerResize();
    void ScrollBarPic1Change();
    void ScrollBarPic2Change();
    void SetAspectRatioPicture();
    // At close: the page movie stops.
    void StopPageMovie();

    // --- controls -----------------------------------------------------------------------
    controls::TLumoImageEx *myPictureViewer = nullptr;
    QScrollBar *ScrollBarPic1 = nullptr; // vertical, along the left edge
    QScrollBar *ScrollBarPic2 = nullptr; // horizontal, along the bottom edge
    flash::TShockwaveFlashEx *myFlash = nullptr;
    web::WebPageView *myWebBrowser() const { return m_webBrowser; }

Q_SIGNALS:
    // The movie's zoom operation was called with `n` (0 resets its view).
    void movieZoomed(int n);
    // A file could not be read by its viewer; the error box has been shown.
    void loadFailed(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureWebBrowser();
    void applyPlace(const PicturePlace &place);
    void setScroll(QScrollBar *bar, const PictureScroll &scroll);
    void dockScrollBars();
    void updateLayoutNow();
    QSize panelSize() const;
    QSize pictureSize() const;
    void zoomTo(int numerator, int denominator);
    void showZoomedPage();

    TfrmTree &m_window;
    // Zoom steps that come faster than a display frame (a movie or a held key sending
    // them) change the ratio at once and show the page once, at the latest ratio.
    QTimer m_zoomedPage;
    QElapsedTimer m_sinceZoomedPage;
    QPointer<PageDisplay> m_page;
    QPointer<web::WebPageView> m_webBrowser;
};

} // namespace vd::reader
