#include "platform/web/WebEnvironment.h"

#include "platform/web/PlayerFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QWebEngineProfile>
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

// Serves the private scheme from PlayerFiles; everything it does not know is refused.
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
        switch (r.status) {
        case PlayerFiles::Reply::Denied:
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        case PlayerFiles::Reply::NotFound:
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        case PlayerFiles::Reply::Ok:
            break;
        }
        QIODevice *device = nullptr;
        if (!r.data.isEmpty()) {
            auto *buffer = new QBuffer(job);
            buffer->setData(r.data);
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

QWebEngineProfile *browserProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        prepareEngine();
        profile = new QWebEngineProfile(QCoreApplication::instance()); // off the record
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        commonSettings(profile->settings());
        // A book's local page may show pictures and styles from the web, as it would in a
        // browser; the engine refuses that to local files unless this is on.
        profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                          true);
    }
    return profile;
}

} // namespace vd::web
