/*
 * Turns live windows into PNG files and keeps the outcome of each attempt. Saving first waits for
 * the window to stop changing, then files the name under written or failed. Modal windows block
 * their caller, so a timer that fires inside their own event loop takes the picture and closes
 * them.
 */
#include "Shots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace vd::screenshot {

QImage settledPicture(QWidget *window, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QApplication::processEvents();
    QImage last = window->grab().toImage();
    // The limit is checked only before each wait, so a call can overrun it by one 150 ms pause and
    // a grab.
    while (clock.elapsed() < timeoutMs) {
        QTest::qWait(150);
        QImage next = window->grab().toImage();
        if (next == last)
            return next;
        last = std::move(next);
    }
    return last;
}

bool ShotWriter::save(const QString &name, QWidget *window)
{
    if (!window || !window->isVisible()) {
        fail(name, QStringLiteral("the window is not shown"));
        return false;
    }
    const QImage picture = settledPicture(window);
    const QString file = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(file)) {
        fail(name, QStringLiteral("cannot write %1").arg(file));
        return false;
    }
    m_written.append(name);
    return true;
}

void ShotWriter::fail(const QString &name, const QString &reason)
{
    m_failures.append(name + QStringLiteral(": ") + reason);
}

bool shootModal(const std::function<void()> &open, const std::function<bool(QWidget *)> &ready,
                const std::function<void(QWidget *)> &shoot, int timeoutMs)
{
    bool shot = false;
    QElapsedTimer clock;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Time counts from just before `open`, not from the window's appearance. With 15000, a
        // tick at 15001 closes the window unshot, so `open` can still return.
        const bool late = clock.elapsed() > timeoutMs;
        if (!late && !ready(modal))
            return;
        // Stop first: shooting lets events run, and this handler must not come back.
        watch.stop();
        if (!late) {
            shoot(modal);
            shot = true;
        }
        // `shoot` may have answered the window itself (the note editor's OK).
        if (!modal->isVisible())
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    clock.start();
    watch.start();
    // Blocks while the modal window is up; the ticks run meanwhile. If no modal window appears,
    // the result stays false.
    open();
    watch.stop();
    return shot;
}

} // namespace vd::screenshot
