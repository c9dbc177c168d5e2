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

QString resourceText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Takes the peer connection constructors away in every frame (pages/no-peers.js).
QWebEngineScript noPeerConnectionsScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("vd-no-peer-connections"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(resourceText(QStringLiteral(":/vd/web/no-peers.js")));
    return script;
}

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
    // No page opens a UDP socket of its own (STUN, TURN over UDP, peer-to-peer candidates):
    // WebRTC may use UDP only through a proxy, and UDP goes through no proxy. What a script
    // may not reach, it cannot send there. A TCP connection to a TURN server is left to a
    // proxy, which the engine never uses for loopback addresses and which would cut pages
    // of the web off the web: library pages have no peer connections at all (see the
    // library profile), pages of the web reach by TCP no more than their requests do.
    add("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
    // WebTransport speaks QUIC over UDP to any host and port, past the request
    // interceptors too: no page has it.
    add("--disable-blink-features=WebTransport");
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
        // A movie may call the page's script (ExternalInterface): no peer connections
        // there either.
        profile->scripts()->insert(noPeerConnectionsScript());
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
        // port), which no request interceptor sees: library pages have none, in any frame.
        profile->scripts()->insert(noPeerConnectionsScript());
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
