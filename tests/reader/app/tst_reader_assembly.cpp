#include "DemoReader.h"
#include "VdTest.h"

#include "platform/db/DatabaseFile.h"
#include "platform/ui/MessageBox.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/ReaderData.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/lang/LanguageSwitcher.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/skin/SkinController.h"

#include "controls/flash/TShockwaveFlashEx.h"
#include "platform/web/MoviePlayer.h"
#include "reader/core/windows/StartupWindows.h"

#include <QTemporaryDir>
#include <QTextEdit>
#include <QWindow>

#include <functional>

using namespace vd::reader;

namespace {

// Calls `onFirst` at the first exposure of a window, before the window handles it.
class FirstExposure : public QObject
{
public:
    explicit FirstExposure(std::function<void()> onFirst) : m_onFirst(std::move(onFirst)) {}
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!seen && event->type() == QEvent::Expose &&
            static_cast<QWindow *>(watched)->isExposed()) {
            seen = true;
            m_onFirst();
        }
        return false;
    }

private:
    std::function<void()> m_onFirst;
};

int visibleLoadingWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<TFrmProgressLoad *>(w) && w->isVisible() ? 1 : 0;
    return n;
}

} // namespace

// The reader as the program assembles it, on the demo library: the parts reach each other.
class TestReaderAssembly : public QObject
{
    Q_OBJECT
    std::unique_ptr<DemoLibrary> m_library;
    QStringList m_messages;

private Q_SLOTS:
    void initTestCase()
    {
        const QString demo = QStringLiteral(VD_BINARY_DIR "/demo");
        QVERIFY2(QFile::exists(demo + "/VellaDex.vdb"), "the demo library is built with the tests");
        m_library = std::make_unique<DemoLibrary>();
        QVERIFY(m_library->ok);
        vd::ui::setMessageObserver([this](QMessageBox::Icon, const QString &t, const QString &x) {
            m_messages << t + ": " + x;
        });
    }

    void demoLibraryRunsEndToEnd()
    {
        {
            vd::test::DemoReader r;
            r.assemble(m_library->path());
            QVERIFY(r.create());
            QVERIFY(r.show(false));
            TfrmTree &w = *r.w;
            ReaderParts &parts = *r.parts;
            QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));

            // The home page is shown and the toolbar's template is the language's.
            QCOMPARE(parts.page->CurrentCod, QStringLiteral("0000000013"));
            QVERIFY(w.pageArea().RichDsc->toPlainText().contains(QString::fromUtf8("خاک")));
            QCOMPARE(w.state().ActiveInterfaceCod, 1);
            QCOMPARE(parts.skin->builtInterfaceCod(), 1);
            QVERIFY(w.state().Commands != nullptr);

            // A command word from a movie moves through the tree and shows the page.
            vd::reader::skin::FlashFSCommand(w, nullptr, QStringLiteral("VellaNext"));
            QTRY_COMPARE(parts.page->CurrentCod, QStringLiteral("0000000014"));
            vd::reader::skin::FlashFSCommand(w, nullptr, QStringLiteral(" VELLABACK "));
            QTRY_COMPARE(parts.page->CurrentCod, QStringLiteral("0000000013"));

            // The next language rebuilds the tree and, a moment later, loads its template.
            QVERIFY(parts.switcher->ImgChangeLangClick());
            QCOMPARE(w.state().DefaultLangCod, 2);
            QCOMPARE(w.state().ActiveInterfaceCod, 2);
            QTRY_COMPARE_WITH_TIMEOUT(parts.skin->builtInterfaceCod(), 2, 10000);
            QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
            w.close();
        }
        const UserSetting s = readUserSetting(vd::db::Database::open(
            m_library->path() + "/VellaDexUser.vdb", vd::db::Database::Mode::ReadOnly));
        QCOMPARE(s.DefaultLangCod, 2);
        QCOMPARE(s.ActiveInterfaceCod, 2);
    }

    // Libraries written in 8.3 style spell every fixed name in capitals, others in small
    // letters; the reader finds its databases and tree file either way.
    // The main window's first frame is not held up by the start-up's loading window nor
    // by the set-up of the template's movies: the loading window has left the screen and
    // no movie has a player yet when the window is first exposed; right after it every
    // movie gets its player and plays.
    void firstFrameComesBeforeTheMovies()
    {
        TfrmTree w({m_library->path(), "", "", "1"}, {});
        ReaderParts &parts = assembleReader(w);
        int loadingShown = 0;
        const auto show = w.startupWindows().ShowLoadingWindow;
        w.startupWindows().ShowLoadingWindow = [&](TfrmTree &t) {
            ++loadingShown;
            show(t);
        };
        QVERIFY(w.FormCreate());
        createSecondaryWindows(parts);
        QCOMPARE(loadingShown, 1);

        const auto movies = w.findChildren<vd::flash::TShockwaveFlashEx *>();
        int withMovie = 0;
        for (auto *m : movies)
            withMovie += m->hasMovie() ? 1 : 0;
        QVERIFY2(withMovie >= 2, "the demo's template has movies");

        int loadingAtFirstFrame = -1;
        qsizetype playersAtFirstFrame = -1;
        FirstExposure first([&] {
            loadingAtFirstFrame = visibleLoadingWindows();
            playersAtFirstFrame = w.findChildren<vd::web::MoviePlayer *>().size();
        });
        w.show();
        QVERIFY(w.windowHandle());
        w.windowHandle()->installEventFilter(&first);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(first.seen);
        QCOMPARE(loadingAtFirstFrame, 0);
        QCOMPARE(playersAtFirstFrame, 0);

        QTRY_COMPARE(w.findChildren<vd::web::MoviePlayer *>().size(), qsizetype(withMovie));
        for (auto *m : movies) {
            if (!m->hasMovie())
                continue;
            QVERIFY2(m->player() && m->player()->hasMovie(), qPrintable(m->objectName()));
            QVERIFY2(m->isPlaying(), qPrintable(m->objectName()));
        }
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        w.close();
    }

    void fixedNamesMatchAnyCase_data()
    {
        QTest::addColumn<QStringList>("renames"); // pairs: from, to
        QTest::newRow("8.3 capitals") << QStringList{
            "VellaDex.vdb", "VELLADEX.VDB", "VellaDexUser.vdb", "VELLADEXUSER.VDB", "Data", "DATA"};
        QTest::newRow("small letters") << QStringList{"Data", "data", "data/1.XML", "data/1.xml"};
    }
    void fixedNamesMatchAnyCase()
    {
        QFETCH(QStringList, renames);
        QTemporaryDir copy;
        QVERIFY(vd::files::copyFolder(m_library->path(), copy.path()));
        for (int i = 0; i + 1 < renames.size(); i += 2)
            QVERIFY(QDir(copy.path()).rename(renames[i], renames[i] + ".moved") &&
                    QDir(copy.path()).rename(renames[i] + ".moved", renames[i + 1]));
        m_messages.clear();
        TfrmTree w({copy.path(), "", "", "1"}, {});
        ReaderParts &parts = assembleReader(w);
        QVERIFY2(w.FormCreate(), qPrintable(m_messages.join('\n')));
        // The tree was read: the home page is one of its nodes.
        QCOMPARE(parts.page->CurrentCod, QStringLiteral("0000000013"));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        w.close();
    }
};

VD_TEST_MAIN(TestReaderAssembly)
#include "tst_reader_assembly.moc"
