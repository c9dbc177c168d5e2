#pragma once

// The reader program itself, started as a user starts it but offscreen, with its boxes on
// standard error.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace vd::test {

inline QString readerProgram()
{
    return QStringLiteral(VD_BINARY_DIR "/bin/VellaDexRead");
}

// With `logPainting` Qt logs every widget it paints, which tells the main window's first
// frame (see waitForFirstFrame).
inline QProcessEnvironment programEnvironment(bool logPainting = false)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELLADEX_MESSAGES", "stderr");
    if (logPainting)
        env.insert("QT_LOGGING_RULES", "qt.widgets.painting=true");
    return env;
}

// Waits until the program started with programEnvironment(true) has painted its main
// window, its standard error gathered in `log`; fails when the program ends before. The
// caller returns when QTest::currentTestFailed().
inline void waitForFirstFrame(QProcess &program, QByteArray &log)
{
    QTRY_VERIFY_WITH_TIMEOUT((log += program.readAllStandardError(),
                              log.contains("Flushing") && log.contains("name=\"frmTree\"")) ||
                                 program.state() != QProcess::Running,
                             120000);
    QCOMPARE(program.state(), QProcess::Running);
}

// Starts the program on `arguments` (the library first), in `workingDirectory` where one
// is given, and waits for its first frame as waitForFirstFrame does.
inline void startUntilFirstFrame(QProcess &program, const QStringList &arguments, QByteArray &log,
                                 const QString &workingDirectory = {})
{
    program.setProcessEnvironment(programEnvironment(true));
    if (!workingDirectory.isEmpty())
        program.setWorkingDirectory(workingDirectory);
    program.start(readerProgram(), arguments);
    QVERIFY(program.waitForStarted());
    waitForFirstFrame(program, log);
}

} // namespace vd::test
