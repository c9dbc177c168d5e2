#include "platform/web/WebEnvironment.h"

#include "platform/web/LibraryFiles.h"
#include "platform/web/PlayerFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vd::web {

namespace {

// Sends what a files object resolved: a file or bytes with their type, or a refusal.
template <typename Reply> void answer(QWebEngineUrlRequestJob *job, const Reply &r, QByteArray data)
{
    switch (r.status) {
    case Reply::Denied:
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    case Reply::NotFound:
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    case Reply::Ok:
        break;
    }
    QIODevice *device = nullptr;
    if (!data.isEmpty()) {
        auto *buffer = new QBuffer(job);
        buffer->setData(std::move(data));
        device = buffer;
    } else {
        auto *file = new QFile(r.filePath, job);
        if (!file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        device = file;
    }
    job->reply(r.mimeType, device);
}

// Serves the player's private scheme from PlayerFiles; everything it does not know is
// refused.
class PlayerSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const PlayerFiles::Reply r = PlayerFiles::instance().resolve(job->requestUrl());
        answer(job, r, r.data);
    }
};

// Serves the library pages' scheme from LibraryFiles.
class LibrarySchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        answer(job, LibraryFiles::instance().resolve(job->requestUrl()), {});
    }
};

// Library pages reach their own scheme and nothing else: no file, no network address.
class LibraryNetworkGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme == QLatin1String(kLibraryScheme) || scheme == u"data" || scheme == u"blob")
            return;
        info.block(true);
    }
};

// Pages from the web reach the web, never the disk or the reader's private schemes.
class RemoteGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme == u"http" || scheme == u"https" || scheme == u"ws" || scheme == u"wss" ||
            scheme == u"data" || scheme == u"blob")
            return;
        info.block(true);
    }
};

// The player page and its movies reach nothing but the private scheme.
class PlayerNetworkGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme == QLatin1String(kPlayerScheme) || scheme == u"data" || scheme == u"blob")
            return;
        info.block(true);
    }
};

void commonSettings(QWebEngineSettings *s)
{
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
}

} // namespace

bool runningAsRoot()
{
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() == 0;
#endif
}

void prepareEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (runningAsRoot())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QWebEngineUrlScheme scheme(kPlayerScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure so that the page counts as a secure context (WebAssembly, audio); CORS so that
    // the page's own requests to the scheme are allowed.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);

    // Library pages: a secure origin of their own per root, whose scripts may read their
    // own files (CORS). Only the library profile has a handler for it.
    QWebEngineUrlScheme library(kLibraryScheme);
    library.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    library.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(library);

    // Movies play their sound without waiting for a click. The player pages are one site:
    // one renderer process serves them all instead of one process per movie.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    auto add = [&flags](const char *flag) {
        if (!flags.contains(flag))
            flags += QByteArray(flags.isEmpty() ? "" : " ") + flag;
    };
    add("--autoplay-policy=no-user-gesture-required");
    add("--process-per-site");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

void prepareProcess()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    prepareEngine();
}

QWebEngineProfile *playerProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        prepareEngine();
        profile = new QWebEngineProfile(QCoreApplication::instance()); // off the record
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->setSpellCheckEnabled(false);
        profile->installUrlSchemeHandler(kPlayerScheme, new PlayerSchemeHandler(profile));
        profile->setUrlRequestInterceptor(new PlayerNetworkGuard(profile));
        QWebEngineSettings *s = profile->settings();
        commonSettings(s);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    }
    return profile;
}

namespace {

QWebEngineProfile *offTheRecordProfile()
{
    auto *profile = new QWebEngineProfile(QCoreApplication::instance()); // off the record
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    QWebEngineSettings *s = profile->settings();
    commonSettings(s);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    return profile;
}

} // namespace

QWebEngineProfile *libraryProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        prepareEngine();
        profile = offTheRecordProfile();
        profile->installUrlSchemeHandler(kLibraryScheme, new LibrarySchemeHandler(profile));
        profile->setUrlRequestInterceptor(new LibraryNetworkGuard(profile));
        QWebEngineSettings *s = profile->settings();
        s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        // Peer connections open sockets of their own (a TURN server over TCP is any host and
        // port), which no request interceptor sees: library pages have none.
        QWebEngineScript noPeers;
        noPeers.setName(QStringLiteral("vd-no-peer-connections"));
        noPeers.setInjectionPoint(QWebEngineScript::DocumentCreation);
        noPeers.setWorldId(QWebEngineScript::MainWorld);
        noPeers.setRunsOnSubFrames(true);
        // A frame the page has just made has no document of its own yet when the page
        // reaches into it, so the ways to a frame's window strip it too.
        noPeers.setSourceCode(QStringLiteral(R"((() => {
  const names = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCIceTransport', 'RTCDataChannel'];
  const strip = w => {
    if (w) for (const name of names) {
      try { Object.defineProperty(w, name, {value: undefined, writable: false, configurable: false}); } catch (e) {}
    }
    return w;
  };
  strip(window);
  for (const type of [window.HTMLIFrameElement, window.HTMLFrameElement, window.HTMLObjectElement]) {
    if (!type) continue;
    const proto = type.prototype;
    const win = Object.getOwnPropertyDescriptor(proto, 'contentWindow');
    const doc = Object.getOwnPropertyDescriptor(proto, 'contentDocument');
    try {
      if (win && win.get) Object.defineProperty(proto, 'contentWindow', {configurable: false,
        get() { return strip(win.get.call(this)); }});
      if (doc && doc.get) Object.defineProperty(proto, 'contentDocument', {configurable: false,
        get() { const d = doc.get.call(this); if (d) strip(d.defaultView); return d; }});
    } catch (e) {}
  }
})();)"));
        profile->scripts()->insert(noPeers);
    }
    return profile;
}

QWebEngineProfile *browserProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        prepareEngine();
        profile = offTheRecordProfile();
        profile->setUrlRequestInterceptor(new RemoteGuard(profile));
    }
    return profile;
}

} // namespace vd::web
