/*
 * Writes a logo movie into a fresh library, names it in the book's App row and runs the reader's
 * start-up on it. FormCreate is expected to return only once the logo is over, so each test checks
 * the outcome right after that call. The cases cover a movie that ends by its own command, one
 * declared far larger than the screen, and files that cannot play.
 */
#include "VdTest.h"

#include "LibraryFixture.h"
#include "platform/ui/Extents.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/windows/StartupWindows.h"
#include "swfwriter/SwfWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>

using namespace vd::reader;

// The logo movie runs in the real web engine: the start-up waits for its command.
class TestLogoMovie : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void logoHoldsUntilItsCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("QUIT") << "QUIT";
        // The command has to end the logo whatever its letter case.
        QTest::newRow("exit in lower case") << "exit";
    }
    void logoHoldsUntilItsCommand()
    {
        QFETCH(QString, command);
        LibraryFixture f;
        // 24 frames at 24 per second: the command comes after about a second.
        f.write("Template/logo.swf", vd::swf::commandAfterFrames(24, command));
        // C++ escaping leaves a single backslash in the stored path, while the file itself was
        // written with a forward slash.
        f.book("UPDATE App SET LogoFile='Template\\logo.swf'");
        TfrmTree w({f.dir.path()}, {});
        attachStartupWindows(w);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(w.FormCreate());
        QVERIFY(!w.logoPlaying());
        // 24 frames at 24 per second last about 1000 ms; the limit of 700 leaves 300 ms of slack,
        // yet still fails a logo that is skipped.
        QVERIFY2(clock.elapsed() >= 700, qPrintable(QString::number(clock.elapsed())));
    }

    // A logo declared 16,000 x 8,000 pixels shows within one picture's budget of the
    // screen, in its proportions, and the start-up goes on.
    void hugeLogoStaysWithinTheScreensBudget()
    {
        LibraryFixture f;
        f.write("Template/logo.swf", vd::swf::commandAfterFrames(24, QStringLiteral("QUIT")));
        f.book("UPDATE App SET LogoFile='Template\\logo.swf', LogoWidth=16000, "
               "LogoHeight=8000");
        TfrmTree w({f.dir.path()}, {});
        attachStartupWindows(w);
        QSize shown;
        QTimer watch;
        // Fires from the event loop that runs inside FormCreate, and keeps the last size seen
        // while the logo was visible.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("frmLogo") && top->isVisible())
                    shown = top->size();
        });
        watch.start(10);
        QVERIFY(w.FormCreate());
        // A default QSize is invalid, so this fails if the logo was never seen.
        QVERIFY(shown.isValid());
        const std::int64_t budget =
            vd::ui::picturePixelBudget(QGuiApplication::primaryScreen()->size());
        // Widened to 64 bits before multiplying, to match the budget's type.
        QVERIFY2(std::int64_t(shown.width()) * shown.height() <= budget,
                 qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
        // 16000 to 8000 is 2:1; one pixel of rounding in the height shifts the difference by 2.
        QVERIFY(qAbs(shown.width() - 2 * shown.height()) <= 2);
    }

    void brokenLogoDoesNotHold_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("truncated") << vd::swf::commandAfterFrames(240).left(30);
        QTest::newRow("not a movie") << QByteArray("hello, I am text");
    }
    void brokenLogoDoesNotHold()
    {
        QFETCH(QByteArray, bytes);
        LibraryFixture f;
        f.write("Template/logo.swf", bytes);
        f.book("UPDATE App SET LogoFile='Template\\logo.swf'");
        TfrmTree w({f.dir.path()}, {});
        attachStartupWindows(w);
        // An unplayable logo must not fail the start-up either.
        QVERIFY(w.FormCreate());
        QVERIFY(!w.logoPlaying());
    }
};

VD_TEST_MAIN(TestLogoMovie)
#include "tst_logomovie.moc"
