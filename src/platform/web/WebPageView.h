#pragma once

// The web page viewer: shows a local HTML file (with its pictures and styles) or an
// address, and loads what the page references as a browser would. It uses the browser
// profile, where the movie player's private scheme and its bridge to C++ do not exist, and
// it never shows a context menu (a right click in the page does nothing).

#include <QUrl>
#include <QWebEngineView>

namespace vd::web {

class WebPageView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit WebPageView(QWidget *parent = nullptr);

    // Shows a file path or an address; an empty or unusable text changes nothing and
    // returns false. Loading goes on in the background: a page that never finishes does
    // not hold anything up.
    bool Navigate(const QString &fileOrAddress);

    // The address Navigate would open: an existing file as a file address, otherwise the
    // text read as an address. Empty for the private scheme and script addresses.
    static QUrl urlFor(const QString &fileOrAddress);
};

} // namespace vd::web
