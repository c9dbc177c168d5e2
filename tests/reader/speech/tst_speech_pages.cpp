// Reading aloud as the reader shows pages: the page display over the content tree, with
// the players and reading aloud plugged in, the playback commands through the registry.

#include "../media/PlayedPages.h"
#include "ScriptedSpeechEngine.h"
#include "VdTest.h"

#include "platform/media/WaveVolume.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/page/NavigatorPageTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/media/MediaWindow.h"
#include "reader/skin/SkinController.h"
#include "reader/speech/ReadAloudOption.h"
#include "reader/speech/ReadAloudSubsystem.h"

#include <QCheckBox>
#include <QSettings>
#include <QTextEdit>

using namespace vd::reader;
using vd::reader::media::MediaMode;
using vd::reader::speech::ReadAloud;
using vd::reader::speech::ScriptedSpeechEngine;

namespace {

constexpr int kPlayTimeout = 15000;

// The text of the reading-aloud mark in a pane, empty when there is none.
QString markedText(const QTextEdit *pane)
{
    for (const auto &s : pane->extraSelections())
        if (s.format.hasProperty(QTextFormat::BackgroundBrush))
            return s.cursor.selectedText();
    return {};
}

} // namespace

class TestSpeechPages : public QObject, PlayedPages
{
    Q_OBJECT

    speech::ReadAloudSubsystem *speech = nullptr;
    ScriptedSpeechEngine *engine = nullptr;
    QTemporaryDir settings;

    void command(skin::CommandId id) { skin->commands().handler(id)(nullptr); }
    QTextEdit *richDsc() const { return f->window->pageArea().RichDsc; }

private slots:
    void init()
    {
        vd::media::WaveVolume::instance().setVolume(255);
        f = std::make_unique<PageFixture>();
        QVERIFY(QDir().mkpath(f->dir.path() + QStringLiteral("/Data")));
        QVERIFY(QFile::copy(QStringLiteral(VD_BINARY_DIR "/media-fixtures/tone2s.wav"),
                            f->dir.path() + QStringLiteral("/Data/tone2s.wav")));
        // Under one heading: a page that moves on when it ends, a plain page, a page with
        // its own recording.
        f->node(10, 1, 0, 0, QStringLiteral("سرفصل"));
        f->node(1, 2, 10, 2, QStringLiteral("یک"), QStringLiteral("متن یک"));
        f->node(2, 2, 10, 2, QStringLiteral("دو"), QStringLiteral("متن دو"));
        f->node(3, 2, 10, 2, QStringLiteral("سه"), QStringLiteral("متن سه"));
        f->advanced(1, QStringLiteral("AutoMoveMedia"), {1});
        f->advanced(3, QStringLiteral("SoundPath, AutoPlay"),
                    {QStringLiteral("Data\\tone2s.wav"), 0});
        f->buildTree();

        installPlayers();

        ReadAloud::Parts parts;
        parts.makeEngine = [this] {
            auto e = std::make_unique<ScriptedSpeechEngine>();
            engine = e.get();
            return e;
        };
        parts.settings = std::make_unique<QSettings>(
            settings.filePath(QStringLiteral("reader.ini")), QSettings::IniFormat);
        parts.settings->setValue(QLatin1String(speech::ReadAloudSetting::kKey), true);
        speech = &speech::installReadAloud(*f->window, *page, skin->commands(), std::move(parts));
        vd::ui::setMessageObserver([](QMessageBox::Icon, const QString &, const QString &) {});
        f->showPageArea(500, 300);
    }

    void cleanup()
    {
        vd::ui::setMessageObserver({});
        releasePages();
        engine = nullptr;
    }

    void playReadsThePageAndMarksIt()
    {
        show(2);
        QVERIFY(engine);
        QVERIFY(engine->said.isEmpty()); // nothing until play
        command(skin::CommandId::Play);
        QVERIFY(speech->readAloud().isReading());
        QCOMPARE(engine->said.size(), 1);
        QVERIFY(!markedText(richDsc()).isEmpty());
        QCOMPARE(markedText(richDsc()).trimmed(), engine->said.first());
        // The text does not scroll by itself while it is read.
        QVERIFY(!media->playback().TimerAutoMove.isActive());
        // Pause and resume, then stop: the mark goes and the timed next page waits.
        command(skin::CommandId::Pause);
        QCOMPARE(speech->readAloud().narrator()->state(), speech::PageNarrator::State::Paused);
        command(skin::CommandId::Pause);
        QCOMPARE(speech->readAloud().narrator()->state(), speech::PageNarrator::State::Reading);
        command(skin::CommandId::Stop);
        QVERIFY(!speech->readAloud().isReading());
        QVERIFY(markedText(richDsc()).isEmpty());
        QVERIFY(page->AutoStopped);
    }

    void theEndOfThePageMovesOnAndReadsOn()
    {
        show(1);
        command(skin::CommandId::Play);
        // Page 1 read to its end; AutoMoveMedia: page 2 is shown and read.
        for (int i = 0; i < 10 && page->CurrentCod == codeText(1); ++i)
            engine->finishPiece();
        QCOMPARE(page->CurrentCod, codeText(2));
        QVERIFY(speech->readAloud().isReading());
        QCOMPARE(markedText(richDsc()).trimmed(), engine->said.last());
        // Page 2 does not move on by itself: the reading ends there.
        engine->finishAll(10);
        QCOMPARE(page->CurrentCod, codeText(2));
        QVERIFY(!speech->readAloud().isReading());
    }

    void aUserStopHoldsTheMoveBack()
    {
        show(1);
        command(skin::CommandId::Play);
        page->AutoStopped = true;
        engine->finishAll(10);
        QCOMPARE(page->CurrentCod, codeText(1));
    }

    void aPageWithItsRecordingGoesToThePlayers()
    {
        show(3);
        QVERIFY(page->PageHasSound);
        // Its recording is ready to play (not played by itself: AutoPlay is 0).
        QTRY_COMPARE_WITH_TIMEOUT(media->MediaPlayerMatn().Mode(), MediaMode::Stopped,
                                  kPlayTimeout);
        command(skin::CommandId::Play);
        QVERIFY(!speech->readAloud().isReading());
        QVERIFY(!engine || engine->said.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(media->MediaPlayerMatn().Mode(), MediaMode::Playing,
                                  kPlayTimeout);
        command(skin::CommandId::Stop);
    }

    void anotherPageEndsTheReading()
    {
        show(2);
        command(skin::CommandId::Play);
        show(1);
        QVERIFY(!speech->readAloud().isReading());
        QCOMPARE(engine->state(), vd::reader::speech::SpeechEngine::State::Ready);
    }

    void theUtilitiesTabHasTheRow()
    {
        auto *box = f->window->utilityTab().PanelUtility->findChild<QCheckBox *>(
            QStringLiteral("chkReadAloud"));
        QVERIFY(box);
        QCOMPARE(box, speech->option()->chkReadAloud);
    }
};

VD_TEST_MAIN(TestSpeechPages)
#include "tst_speech_pages.moc"
