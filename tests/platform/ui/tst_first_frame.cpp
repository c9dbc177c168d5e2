#include "VdTest.h"
#include "platform/ui/FirstFrame.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <chrono>
#include <memory>

using namespace vd::ui;

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The report's "key value..." lines.
QMap<QByteArray, QList<QByteArray>> readReport(const QString &path)
{
    QFile f(path);
    QMap<QByteArray, QList<QByteArray>> lines;
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : f.readAll().split('\n')) {
        QList<QByteArray> words = line.split(' ');
        if (words.size() >= 2)
            lines.insert(words.takeFirst(), words);
    }
    return lines;
}

} // namespace

class TestFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    // The work waits for the first frame of a window that is shown but not exposed yet,
    // and runs once.
    void workRunsAfterTheFirstFrame()
    {
        QWidget window;
        window.resize(200, 100);
        QObject context;
        int runs = 0;
        bool exposedWhenRun = false;
        window.show();
        runAfterFirstFrame(&window, &context, [&] {
            ++runs;
            exposedWhenRun = window.windowHandle() && window.windowHandle()->isExposed();
        });
        QTRY_COMPARE(runs, 1);
        QVERIFY(exposedWhenRun);
    }

    // A hidden window has no frame to wait for: the work runs from the event loop.
    void hiddenWindowRunsAtOnce()
    {
        QWidget window;
        QObject context;
        int runs = 0;
        runAfterFirstFrame(&window, &context, [&] { ++runs; });
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
    }

    // Nothing runs once the context is gone.
    void goneContextRunsNothing()
    {
        QWidget window;
        window.resize(200, 100);
        auto context = std::make_unique<QObject>();
        int runs = 0;
        runAfterFirstFrame(&window, context.get(), [&] { ++runs; });
        context.reset();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Work queued by the exposure would run ahead of what is queued after it.
        bool witness = false;
        QTimer::singleShot(0, this, [&] { witness = true; });
        QTRY_VERIFY(witness);
        QCOMPARE(runs, 0);
    }

    // The start-up report: the clock at the first exposure, written once the window holds
    // a web view (the reader makes its views after its first frame) and that view has
    // painted its page, then `done`.
    void reportWaitsForAWebView()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("frame"));
        QWidget window;
        window.resize(320, 240);
        bool done = false;
        const qint64 beforeShow = nowNs();
        reportFirstFrame(&window, file, [&] { done = true; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The clock is read from the event loop once the exposure has been handled.
        bool witness = false;
        QTimer::singleShot(0, this, [&] { witness = true; });
        QTRY_VERIFY(witness);
        QVERIFY(!QFile::exists(file));
        const qint64 viewAdded = nowNs();
        auto *view = new QWebEngineView(&window);
        view->resize(320, 240);
        view->show();
        view->setHtml(QStringLiteral("<html><body style='margin:0'><div style='width:50%;"
                                     "height:100%;background:#c00000'></div></body></html>"));
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        const auto report = readReport(file);
        QCOMPARE(report.value("size"), (QList<QByteArray>{"320", "240"}));
        QCOMPARE(report.value("webviews"), QList<QByteArray>{"1"});
        QVERIFY(report.value("widgets").value(0).toInt() >= 1);
        const qint64 exposed = report.value("exposed").value(0).toLongLong();
        QVERIFY(exposed > beforeShow);
        QVERIFY(exposed < viewAdded);
        // The page's red half was on screen when the painting was reported.
        const qint64 painted = report.value("painted").value(0).toLongLong();
        QVERIFY(painted > viewAdded);
    }

    // A view that is on its way to the screen but not there yet has painted nothing: one
    // made after its window was shown, which its layout shows later, and one shown but not
    // sized yet. The report waits until the view is shown and sized and its page is drawn.
    void reportWaitsForAViewNotOnScreenYet_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QSize>("size");
        QTest::newRow("made after the window was shown") << false << QSize(320, 240);
        QTest::newRow("shown, not sized yet") << true << QSize(0, 0);
    }

    void reportWaitsForAViewNotOnScreenYet()
    {
        QFETCH(bool, shown);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("frame"));
        QWidget window;
        window.resize(320, 240);
        bool done = false;
        reportFirstFrame(&window, file, [&] { done = true; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *view = new QWebEngineView(&window);
        view->resize(size);
        if (shown)
            view->show();
        bool loaded = false;
        connect(view, &QWebEngineView::loadFinished, this, [&] { loaded = true; });
        view->setHtml(QStringLiteral("<html><body style='margin:0'><div style='width:50%;"
                                     "height:100%;background:#c00000'></div></body></html>"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded, 30000);
        // Many rounds of the report's polling have passed once these timers ran.
        int rounds = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] { ++rounds; });
        poll.start(20);
        QTRY_VERIFY(rounds >= 10);
        QVERIFY(!done);
        QVERIFY(!QFile::exists(file));
        const qint64 onScreen = nowNs();
        view->resize(320, 240);
        view->show();
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        const auto report = readReport(file);
        QCOMPARE(report.value("webviews"), QList<QByteArray>{"1"});
        QVERIFY(report.value("painted").value(0).toLongLong() > onScreen);
    }

    // A view hidden on purpose (a page movie not in use) holds nothing up.
    void reportSkipsAHiddenView()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("frame"));
        QWidget window;
        window.resize(320, 240);
        auto *hidden = new QWebEngineView(&window);
        hidden->hide();
        bool done = false;
        reportFirstFrame(&window, file, [&] { done = true; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *view = new QWebEngineView(&window);
        view->resize(320, 240);
        view->show();
        view->setHtml(QStringLiteral("<html><body style='margin:0'><div style='width:50%;"
                                     "height:100%;background:#c00000'></div></body></html>"));
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        const auto report = readReport(file);
        QCOMPARE(report.value("webviews"), QList<QByteArray>{"2"});
        QVERIFY(report.value("painted").value(0).toLongLong() > 0);
    }

    void noFileNoReport()
    {
        QWidget window;
        reportFirstFrame(&window, QString(), [] { QFAIL("reported without a file"); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.findChildren<QObject *>().isEmpty());
    }
};

VD_TEST_MAIN(TestFirstFrame)
#include "tst_first_frame.moc"
