#pragma once

// What the user guide's picture tool shares between its scenes: saving a window's
// picture once it has finished drawing, and taking the picture of a modal window while
// the command that opened it waits on it.

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace vd::screenshot {

// Writes the pictures into one folder and keeps a list of what went right and wrong, so
// that one scene that fails does not hide the others.
class ShotWriter
{
public:
    explicit ShotWriter(QString folder) : m_folder(std::move(folder)) {}

    // Saves the picture of `window` as <name>.png once it holds still. False (and the
    // reason in failures()) when the window is not shown or the file cannot be written.
    bool save(const QString &name, QWidget *window);
    // Records a scene that could not be reached.
    void fail(const QString &name, const QString &reason);

    const QStringList &written() const { return m_written; }
    const QStringList &failures() const { return m_failures; }

private:
    QString m_folder;
    QStringList m_written;
    QStringList m_failures;
};

// The window's picture once two grabs a moment apart are alike (pages, movies and
// previews draw their content a little after they are shown), or the last one after
// `timeoutMs` (a movie that keeps moving never holds still).
QImage settledPicture(QWidget *window, int timeoutMs = 3000);

// Runs `open`, a command that shows a modal window and waits on it. While it waits, the
// modal window is watched until `ready` holds for it (at most `timeoutMs`); then `shoot`
// gets it and, unless `shoot` answered it, it is rejected, so `open` returns. True when a
// modal window was shot.
bool shootModal(const std::function<void()> &open, const std::function<bool(QWidget *)> &ready,
                const std::function<void(QWidget *)> &shoot, int timeoutMs = 15000);

} // namespace vd::screenshot
