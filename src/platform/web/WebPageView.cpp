#include "platform/web/WebPageView.h"

#include "platform/files/PathResolver.h"
#include "platform/ui/MessageBox.h"
#include "platform/web/LibraryFiles.h"
#include "platform/web/WebEnvironment.h"

#include <QChildEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTimer>
#include <QWebEnginePage>

namespace vd::web {

namespace {

// How long after a click or key press a link counts as the user's.
constexpr qint64 kGestureMs = 2000;

bool isAddressScheme(const QString &scheme)
{
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

// Both kinds of page: one view, no pop-ups. A link that would open a window is handled as
// the same link in the view.
class ViewerPage : public QWebEnginePage
{
public:
    ViewerPage(QWebEngineProfile *profile, WebPageView *view, bool library)
        : QWebEnginePage(profile, view), m_view(view), m_library(library)
    {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        const QString scheme = url.scheme();
        if (m_library ? LibraryFiles::isLibraryUrl(url) : (scheme == u"http" || scheme == u"https"))
            return true;
        // Frames of a page may be empty documents of their own.
        if (!isMainFrame && scheme == u"about")
            return true;
        // A link to an address leaves the viewer for the desktop's browser only when the
        // user clicked a moment ago and then confirms the address, shown whole: a script
        // may follow a link of its own making after any click, so the click alone is not
        // the user's word.
        if (type == NavigationTypeLinkClicked && isAddressScheme(scheme) && m_view &&
            (m_library || scheme == u"mailto") && m_view->takeUserGesture()) {
            QPointer<WebPageView> view = m_view;
            QTimer::singleShot(0, view, [view, url] {
                if (view &&
                    ui::confirmOpenAddress(view->window(), url.toString(QUrl::FullyEncoded)))
                    openInDesktopBrowser(url);
            });
        }
        return false;
    }

    QWebEnginePage *createWindow(WebWindowType) override
    {
        // A page whose only job is to receive the link's address, then go.
        auto *catcher = new Catcher(profile(), this);
        QTimer::singleShot(10000, catcher, &QObject::deleteLater);
        return catcher;
    }

private:
    class Catcher : public QWebEnginePage
    {
    public:
        Catcher(QWebEngineProfile *profile, ViewerPage *owner)
            : QWebEnginePage(profile, owner), m_owner(owner)
        {}

    protected:
        bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
        {
            if (isMainFrame && m_owner) {
                // Followed in the viewer itself, under the owner's rules.
                const QUrl target = url;
                QPointer<ViewerPage> owner = m_owner;
                QTimer::singleShot(0, [owner, target] {
                    if (owner &&
                        owner->acceptNavigationRequest(target, NavigationTypeLinkClicked, true))
                        owner->load(target);
                });
            }
            deleteLater();
            return false;
        }

    private:
        QPointer<ViewerPage> m_owner;
    };

    QPointer<WebPageView> m_view;
    bool m_library;
};

} // namespace

bool openInDesktopBrowser(const QUrl &url)
{
    if (!url.isValid() || !isAddressScheme(url.scheme()))
        return false;
    return QDesktopServices::openUrl(url);
}

WebPageView::WebPageView(QWidget *parent) : QWebEngineView(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    setPage(libraryPage());
}

QWebEnginePage *WebPageView::libraryPage()
{
    if (!m_libraryPage)
        m_libraryPage = new ViewerPage(vd::web::libraryProfile(), this, true);
    return m_libraryPage;
}

QWebEnginePage *WebPageView::webPage()
{
    if (!m_webPage)
        m_webPage = new ViewerPage(browserProfile(), this, false);
    return m_webPage;
}

bool WebPageView::isWebAddress(const QString &text)
{
    return files::isWebAddress(text);
}

QUrl WebPageView::urlFor(const QString &fileOrAddress)
{
    const QString text = fileOrAddress.trimmed();
    if (text.isEmpty())
        return {};
    if (isWebAddress(text))
        return QUrl(text, QUrl::StrictMode);
    const QFileInfo fi(text);
    if (!fi.isAbsolute() || !fi.isFile())
        return {};
    return LibraryFiles::instance().urlFor(fi.absoluteFilePath());
}

bool WebPageView::Navigate(const QString &fileOrAddress)
{
    const QUrl url = urlFor(fileOrAddress);
    if (url.isEmpty())
        return false;
    QWebEnginePage *wanted = LibraryFiles::isLibraryUrl(url) ? libraryPage() : webPage();
    if (page() != wanted)
        setPage(wanted);
    load(url);
    return true;
}

bool WebPageView::takeUserGesture()
{
    const bool recent = m_lastInput.isValid() && m_lastInput.elapsed() < kGestureMs;
    m_lastInput.invalidate();
    return recent;
}

void WebPageView::childEvent(QChildEvent *event)
{
    // The engine draws and takes input in a child widget of its own.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QWebEngineView::childEvent(event);
}

bool WebPageView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        m_lastInput.start();
        break;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

} // namespace vd::web
