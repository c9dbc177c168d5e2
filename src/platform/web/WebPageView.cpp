#include "platform/web/WebPageView.h"

#include "platform/web/PlayerFiles.h"
#include "platform/web/WebEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEnginePage>

namespace vd::web {

namespace {

bool allowedScheme(const QString &scheme)
{
    return scheme == u"http" || scheme == u"https" || scheme == u"file" || scheme == u"ftp" ||
           scheme == u"about" || scheme == u"data";
}

class BrowserPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        return allowedScheme(url.scheme());
    }
    // Pop-up windows are not opened; the viewer shows one page.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
};

} // namespace

WebPageView::WebPageView(QWidget *parent) : QWebEngineView(parent)
{
    setPage(new BrowserPage(browserProfile(), this));
    setContextMenuPolicy(Qt::NoContextMenu);
}

QUrl WebPageView::urlFor(const QString &fileOrAddress)
{
    const QString text = fileOrAddress.trimmed();
    if (text.isEmpty())
        return {};
    const QFileInfo fi(text);
    if (fi.isAbsolute() && fi.exists())
        return QUrl::fromLocalFile(fi.absoluteFilePath());
    QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid() || !allowedScheme(url.scheme()))
        return {};
    return url;
}

bool WebPageView::Navigate(const QString &fileOrAddress)
{
    const QUrl url = urlFor(fileOrAddress);
    if (url.isEmpty())
        return false;
    load(url);
    return true;
}

} // namespace vd::web
