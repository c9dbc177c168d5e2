#pragma once

// Shared mains for the QtTest executables: offscreen, and the web engine's sandbox off
// only when the tests run as root (it cannot start for root). Logic without widgets is
// tested under a QCoreApplication (VD_TEST_GUILESS_MAIN) or, where it lays out text or
// paints, a QGuiApplication (VD_TEST_GUI_MAIN); VdTest.h gives the widgets' main.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vd::test {
inline void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VELLADEX_MESSAGES"))
        qputenv("VELLADEX_MESSAGES", "stderr");
    // What the programs keep in the user's cache (search indexes, Access mirrors) goes to
    // a folder of this test run, removed at its end, never to the user's own cache.
    static QTemporaryDir cache;
    if (cache.isValid())
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
#ifndef Q_OS_WIN
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
} // namespace vd::test

#define VD_TEST_MAIN_WITH(Application, TestObject)                                                 \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        vd::test::prepareEnvironment();                                                            \
        Application app(argc, argv);                                                               \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#define VD_TEST_GUILESS_MAIN(TestObject) VD_TEST_MAIN_WITH(QCoreApplication, TestObject)

#ifdef QT_GUI_LIB
#include <QGuiApplication>
#define VD_TEST_GUI_MAIN(TestObject) VD_TEST_MAIN_WITH(QGuiApplication, TestObject)
#endif
