#pragma once

// Answers a modal window while whatever opened it waits in the window's own loop.

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>

#include <functional>

// Runs `look` on the first modal window of type W once `ready` holds for it, while
// whatever opened it waits; `look` closes it.
template <typename W> class ModalWatch
{
public:
    ModalWatch(std::function<bool(W &)> ready, std::function<void(W &)> look)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, ready, look] {
            auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
            if (!window || !ready(*window))
                return;
            m_timer.stop();
            seen = true;
            look(*window);
        });
        m_timer.start();
    }
    bool seen = false;

private:
    QTimer m_timer;
};

// The print preview has laid out its pages.
inline bool previewReady(QPrintPreviewDialog &dialog)
{
    auto *pages = dialog.findChild<QPrintPreviewWidget *>();
    return pages && pages->pageCount() > 0;
}
