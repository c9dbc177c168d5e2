#include "platform/ui/FirstFrame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>

namespace vd::ui {

namespace {

// Calls `exposed` once, while the window's first exposure is being handled (before it
// paints), then goes. The widget's native window may not exist yet: it does once the
// widget is shown (its Show event comes after the window is made and before it is
// mapped), so until then the widget is watched. Nothing is called once `owner` is gone.
class FirstExposure : public QObject
{
public:
    FirstExposure(QWidget *window, QObject *owner, std::function<void()> exposed)
        : QObject(owner), m_window(window), m_exposed(std::move(exposed))
    {
        if (QWindow *handle = window->windowHandle())
            watch(handle);
        else
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            if (QWindow *handle = m_window->windowHandle())
                watch(handle);
        } else if (watched == m_handle && event->type() == QEvent::Expose &&
                   m_handle->isExposed()) {
            m_handle->removeEventFilter(this);
            const auto exposed = std::move(m_exposed);
            deleteLater();
            exposed();
        }
        return false;
    }

private:
    void watch(QWindow *handle)
    {
        m_handle = handle;
        handle->installEventFilter(this);
    }

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    std::function<void()> m_exposed;
};

// Reports a window's first frame to a file (see reportFirstFrame).
class FirstFrameReport : public QObject
{
public:
    FirstFrameReport(QWidget *window, QString file, std::function<void()> done)
        : QObject(window), m_window(window), m_file(std::move(file)), m_done(std::move(done))
    {
        new FirstExposure(window, this, [this] {
            // The window paints while it handles this exposure; the clock is read as soon
            // as the event loop is back, ahead of any work queued for later.
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
        });
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        m_exposedAt = std::chrono::steady_clock::now().time_since_epoch();
        m_waited.start();
        auto *poll = new QTimer(this);
        poll->setInterval(10);
        connect(poll, &QTimer::timeout, this, [this, poll] {
            if (webViews() == 0 && m_waited.elapsed() < 10000)
                return;
            if (m_viewsAt < 0) {
                m_viewsAt = m_waited.elapsed();
                poll->setInterval(16);
            }
            // Then until every web view on screen has painted something of its page, or
            // for twenty seconds more.
            if (webViews() > 0 && !everyViewPainted() && m_waited.elapsed() - m_viewsAt < 20000)
                return;
            poll->stop();
            write();
        });
        poll->start();
        return true;
    }

private:
    // Whether a widget of the window is on its way to the screen: neither it nor a widget
    // above it was hidden on purpose, and it lies in no other window that is not shown. A
    // child made after its parent was shown is hidden until its layout shows it, which is
    // not the same.
    bool meantToShow(const QWidget *w) const
    {
        for (; w && w != m_window; w = w->parentWidget()) {
            if (w->isWindow())
                return w->isVisible();
            if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                return false;
        }
        return true;
    }

    // Whether the web views meant to be on screen all show more than one colour, sampled
    // on a grid: what the page or movie drew, not the blank ground a view shows before it.
    // A view not yet shown or sized by its layout has painted nothing either.
    bool everyViewPainted()
    {
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            if (!w->inherits("QWebEngineView") || !meantToShow(w))
                continue;
            if (!w->isVisible() || w->width() < 2 || w->height() < 2)
                return false;
            const QImage image = w->grab().toImage();
            const int step = std::max(1, std::min(image.width(), image.height()) / 32);
            const QRgb first = image.pixel(0, 0);
            bool varied = false;
            for (int y = 0; y < image.height() && !varied; y += step)
                for (int x = 0; x < image.width() && !varied; x += step)
                    varied = image.pixel(x, y) != first;
            if (!varied)
                return false;
        }
        m_paintedAt = std::chrono::steady_clock::now().time_since_epoch();
        return true;
    }

    qsizetype webViews() const
    {
        qsizetype n = 0;
        for (const QWidget *w : m_window->findChildren<QWidget *>())
            n += w->inherits("QWebEngineView") ? 1 : 0;
        return n;
    }

    void write()
    {
        QSaveFile out(m_file);
        if (out.open(QIODevice::WriteOnly)) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(m_exposedAt);
            const auto painted = std::chrono::duration_cast<std::chrono::nanoseconds>(m_paintedAt);
            out.write(QStringLiteral("exposed %1\npainted %6\nsize %2 %3\nwebviews %4\n"
                                     "widgets %5\n")
                          .arg(qint64(ns.count()))
                          .arg(m_window->width())
                          .arg(m_window->height())
                          .arg(webViews())
                          .arg(m_window->findChildren<QWidget *>().size())
                          .arg(qint64(painted.count()))
                          .toLatin1());
            if (!out.commit())
                qWarning("cannot write the first-frame report to %s", qPrintable(m_file));
        }
        if (m_done)
            m_done();
        deleteLater();
    }

    QWidget *m_window;
    QString m_file;
    std::function<void()> m_done;
    std::chrono::steady_clock::duration m_exposedAt{};
    std::chrono::steady_clock::duration m_paintedAt{};
    QElapsedTimer m_waited;
    qint64 m_viewsAt = -1; // when the first web view was seen, on m_waited
};

} // namespace

void reportFirstFrame(QWidget *window, const QString &file, std::function<void()> done)
{
    if (window && !file.isEmpty())
        new FirstFrameReport(window->window(), file, std::move(done));
}

void runAfterFirstFrame(QWidget *window, QObject *context, std::function<void()> work)
{
    QPointer<QWidget> top(window ? window->window() : nullptr);
    // Queued first: the window is usually shown right after the start-up that asks.
    QTimer::singleShot(0, context, [top, context, work = std::move(work)]() mutable {
        QWindow *handle = top ? top->windowHandle() : nullptr;
        if (top && top->isVisible() && !top->isMinimized() && handle && !handle->isExposed())
            new FirstExposure(top, context, [context, work = std::move(work)]() mutable {
                // Queued: the work runs once this exposure has painted the window.
                QTimer::singleShot(0, context, std::move(work));
            });
        else
            work();
    });
}

} // namespace vd::ui
