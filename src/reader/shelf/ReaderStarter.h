#pragma once

#include "reader/shelf/ReaderLaunch.h"

#include <QObject>
#include <QProcess>

namespace vd::reader::shelf {

// Starts readers (and a CD's installer) as processes of their own, so that one library's
// fault never takes the shelf down, and tells how each ended.
class ReaderStarter : public QObject
{
    Q_OBJECT
public:
    explicit ReaderStarter(QObject *parent = nullptr) : QObject(parent) {}
    ~ReaderStarter() override;

    // False (with `error` set) when the program could not be started.
    bool start(const LaunchCommand &command, const QString &label, QString *error = nullptr);
    int running() const;
    // Forwarded by default: the readers' messages go where the shelf's go. Tests read
    // them instead.
    void setChannelMode(QProcess::ProcessChannelMode mode) { m_channelMode = mode; }
    // The processes started, in order (also those that ended).
    const QList<QProcess *> &processes() const { return m_processes; }

signals:
    // `exitCode` is -1 for a program that crashed.
    void finished(const QString &label, int exitCode);
    void allFinished();

private:
    QList<QProcess *> m_processes;
    QProcess::ProcessChannelMode m_channelMode = QProcess::ForwardedChannels;
};

} // namespace vd::reader::shelf
