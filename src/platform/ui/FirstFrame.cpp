#include "platform/ui/FirstFrame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vd::ui {

namespace {

// Waits for one exposure of a window, then queues the work once and goes.
class ExposureWait : public QObject
{
public:
    ExposureWait(QWindow *handle, QObject *context, std::function<void()> work)
        : QObject(context), m_handle(handle), m_work(std::move(work))
    {
        handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            m_handle->removeEventFilter(this);
            // Queued: the work runs once this exposure has painted the window.
            QTimer::singleShot(0, parent(), std::move(m_work));
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWindow> m_handle;
    std::function<void()> m_work;
};

} // namespace

void runAfterFirstFrame(QWidget *window, QObject *context, std::function<void()> work)
{
    QPointer<QWidget> top(window ? window->window() : nullptr);
    // Queued first: the window is usually shown right after the start-up that asks.
    QTimer::singleShot(0, context, [top, context, work = std::move(work)]() mutable {
        QWindow *handle = top ? top->windowHandle() : nullptr;
        if (top && top->isVisible() && !top->isMinimized() && handle && !handle->isExposed())
            new ExposureWait(handle, context, std::move(work));
        else
            work();
    });
}

} // namespace vd::ui
