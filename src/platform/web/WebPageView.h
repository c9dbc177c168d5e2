#pragma once

// The web page viewer. A page of the library is shown through the library's private scheme
// (LibraryFiles): it loads its own pictures, styles and scripts, and nothing from files
// elsewhere or from the network. A stored http or https address is shown in a profile of
// its own, as a browser would, where neither private scheme nor any file exists. Neither
// kind can send the view to another kind of address; a link to an address that the user
// clicks opens in the desktop's browser once the user has confirmed the address, which
// the question shows whole. No context menu is shown.

#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>
#include <QWebEngineView>

class QWebEnginePage;

namespace vd::web {

class WebPageView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit WebPageView(QWidget *parent = nullptr);

    // Shows a file below one of the library's roots or an http or https address; anything
    // else (another file, another scheme, an empty text) changes nothing and returns false.
    // Loading goes on in the background: a page that never finishes holds nothing up.
    bool Navigate(const QString &fileOrAddress);

    // The address Navigate would open: the private scheme's address of a library file, or
    // the http or https address itself. Empty for everything else.
    static QUrl urlFor(const QString &fileOrAddress);
    // An http or https address, as a stored reference may be one.
    static bool isWebAddress(const QString &text);

    // Whether the user clicked or typed in the view a moment ago; taken once, so that one
    // click opens at most one address in the desktop's browser.
    bool takeUserGesture();

protected:
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWebEnginePage *libraryPage();
    QWebEnginePage *webPage();

    QPointer<QWebEnginePage> m_libraryPage;
    QPointer<QWebEnginePage> m_webPage;
    QElapsedTimer m_lastInput;
};

// Opens an http, https or mailto address in the desktop's browser or mail program; other
// addresses are refused (false).
bool openInDesktopBrowser(const QUrl &url);

} // namespace vd::web
