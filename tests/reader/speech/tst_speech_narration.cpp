// The page's paragraphs, and the narration driven through the voice interface: the order
// of the pieces, the playback commands, the wave volume and muting, the move to the next
// page, and the preference's storage.

#include "ScriptedSpeechEngine.h"
#include <QtTest>

#include "platform/media/WaveVolume.h"
#include "reader/notes/NoteMarks.h"
#include "reader/speech/PageNarrator.h"
#include "reader/speech/QtSpeechEngine.h"
#include "reader/speech/ReadAloudSetting.h"
#include "reader/speech/SpeechParagraphs.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace vd::reader::speech;
using vd::media::WaveVolume;

namespace {

// Paragraphs of plain text, one per entry.
QList<SpeechParagraph> page(const QStringList &paragraphs)
{
    // The document dies when this returns, while a narrator goes on reading the list, so the
    // paragraphs must carry their text and places as plain values.
    QTextDocument document;
    // Each newline starts a text block, so an entry must hold none itself. An empty list still
    // gives a document with one empty block, which is what the "empty page" row relies on.
    document.setPlainText(paragraphs.join(QLatin1Char('\n')));
    return speechParagraphs(document);
}

// One sentence with its full stop, hence one piece: a single finishPiece() brings a page made of
// it to its end.
const QString kSalam = QStringLiteral("سلام.");
// Splits into 2 + 1 + 2 pieces: pieces 0 and 1 belong to paragraph 0, piece 2 to paragraph 1,
// pieces 3 and 4 to paragraph 2. The second paragraph has no closing mark on purpose. Piece counts
// in the tests below depend on this layout, so a change here has to be carried into kThreePieces
// and those counts.
const QStringList kThreeParagraphs = {
    QStringLiteral("بند یکم. جملهٔ دوم؟"),
    QStringLiteral("بند دوم"),
    QStringLiteral("بند سوم! پایان."),
};
// The pieces the voice reads for kThreeParagraphs, in order.
const QStringList kThreePieces = {
    QStringLiteral("بند یکم."), QStringLiteral("جملهٔ دوم؟"), QStringLiteral("بند دوم"),
    QStringLiteral("بند سوم!"), QStringLiteral("پایان."),
};

// A narrator wired to a scripted voice, with its signals recorded. Members are built in
// declaration order and destroyed in reverse: the narrator needs the engine at construction, and
// the spies need a finished narrator to connect to, so the order must stay as it is.
struct Rig
{
    ScriptedSpeechEngine engine;
    PageNarrator narrator{engine};
    QSignalSpy paragraphs{&narrator, &PageNarrator::paragraphChanged};
    QSignalSpy finished{&narrator, &PageNarrator::pageFinished};

    // Flattens the recorded paragraphChanged signals into their paragraph indexes, with -1 where
    // the mark was taken away. A full reading of three paragraphs gives 0, 1, 2, -1.
    QList<int> marks() const
    {
        QList<int> out;
        for (const QList<QVariant> &args : paragraphs)
            out.append(args.at(0).toInt());
        return out;
    }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. The tests build their own Rig, so the state they
// share is the process-wide WaveVolume instance.
class TestSpeechNarration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. The volume outlives a test:
    // muteWhilePausedSaysTheSentenceAgainAtResume leaves it at 0, and without this reset the next
    // Rig would take over a muted voice.
    void init() { WaveVolume::instance().setVolume(WaveVolume::kMaximum); }

    // --- the page's paragraphs ---------------------------------------------------------

    void sentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("persian question and full stop")
            << QStringLiteral("این کتاب چیست؟ کتابی است.")
            << QStringList{QStringLiteral("این کتاب چیست؟"), QStringLiteral("کتابی است.")};
        // Text that runs out without a closing mark still counts as a sentence, and the spaces
        // around it are trimmed.
        QTest::newRow("no terminator")
            << QStringLiteral("  بی نقطه  ") << QStringList{QStringLiteral("بی نقطه")};
        // A stretch with neither letters nor digits gives no sentence at all, not an empty one, so
        // the voice is never handed bare punctuation.
        QTest::newRow("punctuation only") << QStringLiteral(" ... ؟ ") << QStringList{};
        QTest::newRow("latin") << QStringLiteral("One. Two!")
                               << QStringList{QStringLiteral("One."), QStringLiteral("Two!")};
        // Persian digits alone are enough to make a sentence worth saying, though there is no
        // letter in it.
        QTest::newRow("digits count")
            << QStringLiteral("۱۲۳") << QStringList{QStringLiteral("۱۲۳")};
    }
    void sentences()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(speechSentences(text), expected);
    }

    void paragraphsOfDocument()
    {
        QTextDocument document;
        QTextCursor c(&document);
        c.insertText(QStringLiteral("عنوان"));
        c.insertBlock();
        c.insertText(QStringLiteral("   ")); // blank
        c.insertBlock();
        c.insertText(QStringLiteral("-----")); // a rule
        c.insertBlock();
        // A note marker inside the text is not read.
        c.insertText(QStringLiteral("پیش "));
        // The marker is recognised by this character property and not by its text: an ordinary "O"
        // would be read.
        QTextCharFormat marker;
        marker.setProperty(vd::reader::NoteMarks::kMarkerProperty, true);
        c.insertText(QStringLiteral("O"), marker);
        // The plain format has to be given explicitly. Without it the cursor would go on with the
        // marker's format, and this word would count as part of the marker and be left out.
        c.insertText(QStringLiteral(" پس"), QTextCharFormat());
        c.insertBlock();
        c.insertImage(QStringLiteral("picture.png")); // a picture alone
        c.insertBlock();
        // A line separator breaks the line inside one block, so this stays a single paragraph and
        // the break is expected back as a space.
        c.insertText(QStringLiteral("یک") + QChar(QChar::LineSeparator) + QStringLiteral("دو"));
        c.insertBlock();
        QTextTable *table = c.insertTable(1, 2);
        table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("خانه یک"));
        table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("خانه دو"));

        const QList<SpeechParagraph> p = speechParagraphs(document);
        QStringList texts;
        for (const SpeechParagraph &para : p)
            texts.append(para.text());
        // The blank, rule and picture blocks leave no entry, and each table cell gives its own.
        // Taking the marker out leaves two spaces side by side, which come back as one.
        QCOMPARE(texts, (QStringList{QStringLiteral("عنوان"), QStringLiteral("پیش پس"),
                                     QStringLiteral("یک دو"), QStringLiteral("خانه یک"),
                                     QStringLiteral("خانه دو")}));
        // Places in the document: the marked paragraph covers its whole block, marker
        // included.
        const QTextBlock markerBlock = document.findBlock(p.at(1).position);
        QCOMPARE(p.at(1).position, markerBlock.position());
        // A block's length counts its closing separator, hence the minus one. Here the block holds
        // 4 + 1 + 3 = 8 characters and has length 9, so the paragraph's length is 8 although its
        // spoken text has 6 characters. Places must come from the document, never from the spoken
        // text.
        QCOMPARE(p.at(1).length, markerBlock.length() - 1);
        // Index 3 is the first table cell: places stay right past the dropped blocks and inside
        // the table's frame.
        QCOMPARE(document.findBlock(p.at(3).position).text(), QStringLiteral("خانه یک"));
    }

    void pagesWithNothingToSay_data()
    {
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("empty page") << QStringList{};
        // Besides the empty string these are a run of spaces, a no-break space, a tab and a row of
        // asterisks, none with a letter or digit to say.
        QTest::newRow("blank paragraphs")
            << QStringList{QStringLiteral(""), QStringLiteral("   "), QString(QChar::Nbsp),
                           QStringLiteral("\t"), QStringLiteral("* * *")};
    }
    void pagesWithNothingToSay()
    {
        QFETCH(QStringList, paragraphs);
        Rig r;
        r.narrator.showPage(page(paragraphs));
        QVERIFY(r.narrator.paragraphs().isEmpty());
        QVERIFY(!r.narrator.play());
        QCOMPARE(r.narrator.state(), PageNarrator::State::Idle);
        QVERIFY(r.engine.said.isEmpty());
        // Not even a -1 is sent: no mark was set, so there is none to take away.
        QVERIFY(r.paragraphs.isEmpty());
        // A page the user picked is not left because it is empty.
        QCoreApplication::processEvents();
        QCOMPARE(r.finished.count(), 0);
    }

    // --- reading -------------------------------------------------------------------------

    void readsParagraphsInOrder()
    {
        Rig r;
        r.narrator.showPage(page(kThreeParagraphs));
        QVERIFY(r.narrator.play());
        QCOMPARE(r.narrator.state(), PageNarrator::State::Reading);
        QCOMPARE(r.narrator.currentParagraph(), 0);
        // Play hands over one piece. The next follows when the engine reports the end of the one
        // before, which is what lets pause, stop and mute act between pieces.
        QCOMPARE(r.engine.said, QStringList{kThreePieces.first()});
        // finishAll returns how many pieces it ended, 5 here, and stops when the narrator gives
        // the engine nothing more to say.
        QCOMPARE(r.engine.finishAll(), kThreePieces.size());
        QCOMPARE(r.engine.said, kThreePieces);
        // Each paragraph marked once, in order, then no mark.
        QCOMPARE(r.marks(), (QList<int>{0, 1, 2, -1}));
        QCOMPARE(r.narrator.state(), PageNarrator::State::Idle);
        QCOMPARE(r.finished.count(), 1);
    }

    void playWhileReadingChangesNothing()
    {
        Rig r;
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.play();
        r.engine.finishPiece();
        // Play during a reading still answers true, since the command was taken. The count stays
        // at 2: the first piece and the one begun after it ended.
        QVERIFY(r.narrator.play());
        QCOMPARE(r.engine.said.size(), 2);
        QCOMPARE(r.engine.stops, 0);
    }

    void pauseAndResume()
    {
        Rig r;
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.play();
        r.narrator.pauseToggle();
        QCOMPARE(r.narrator.state(), PageNarrator::State::Paused);
        QCOMPARE(r.engine.state(), SpeechEngine::State::Paused);
        QCOMPARE(r.narrator.currentParagraph(), 0); // the mark stays while paused
        r.narrator.pauseToggle();
        QCOMPARE(r.narrator.state(), PageNarrator::State::Reading);
        QCOMPARE(r.engine.resumes, 1);
        QCOMPARE(r.engine.said.size(), 1); // resumed, not said again
        // Play resumes a paused reading too.
        r.narrator.pauseToggle();
        QVERIFY(r.narrator.play());
        QCOMPARE(r.engine.resumes, 2);
        // The first piece was paused twice but not yet ended, so all five are still to be
        // finished.
        QCOMPARE(r.engine.finishAll(), kThreePieces.size());
        QCOMPARE(r.engine.said, kThreePieces);
    }

    void pieceThatEndsWhilePausedMovesOnAtResume()
    {
        // An engine that can only hold between pieces finishes the one in hand.
        Rig r;
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.play();
        r.narrator.pauseToggle();
        // Sent straight from the signal, so the narrator hears of an end while it is paused.
        Q_EMIT r.engine.finished();
        QCOMPARE(r.engine.said.size(), 1);
        QCOMPARE(r.narrator.state(), PageNarrator::State::Paused);
        r.narrator.pauseToggle();
        // The held piece is over, so there is nothing for the engine to resume: the narrator says
        // piece 1 as a new one, and the engine's resume count stays at 0.
        QCOMPARE(r.engine.said, kThreePieces.mid(0, 2));
        QCOMPARE(r.engine.resumes, 0);
    }

    void pauseWhenIdleDoesNothing()
    {
        Rig r;
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.pauseToggle();
        QCOMPARE(r.narrator.state(), PageNarrator::State::Idle);
        // The toggle must not reach the engine when nothing is being read.
        QCOMPARE(r.engine.pauses, 0);
    }

    void stopEndsAndPlayStartsOver()
    {
        Rig r;
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.play();
        r.engine.finishAll(3); // three pieces read: into the third paragraph
        QCOMPARE(r.narrator.currentParagraph(), 2);
        r.narrator.stop();
        QCOMPARE(r.narrator.state(), PageNarrator::State::Idle);
        QCOMPARE(r.narrator.currentParagraph(), -1);
        QCOMPARE(r.engine.state(), SpeechEngine::State::Ready);
        // A late end from the engine after the stop moves nothing.
        Q_EMIT r.engine.finished();
        // Three pieces ended and the fourth was begun before the stop, which makes four. A fifth
        // would mean that the late signal had moved the reading on.
        QCOMPARE(r.engine.said.size(), 4);
        QCOMPARE(r.finished.count(), 0);
        r.narrator.play();
        QCOMPARE(r.engine.said.last(), kThreePieces.first());
        QCOMPARE(r.narrator.currentParagraph(), 0);
    }

    void stopWhilePausedEnds()
    {
        Rig r;
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.play();
        r.narrator.pauseToggle();
        r.narrator.stop();
        QCOMPARE(r.narrator.state(), PageNarrator::State::Idle);
        QCOMPARE(r.engine.state(), SpeechEngine::State::Ready);
        // The stop has to forget the pause as well, or this toggle would bring the ended reading
        // back.
        r.narrator.pauseToggle();
        QCOMPARE(r.engine.resumes, 0);
    }

    void engineBreakdownEndsTheReading()
    {
        Rig r;
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.play();
        r.engine.breakDown();
        QCOMPARE(r.narrator.state(), PageNarrator::State::Idle);
        QCOMPARE(r.narrator.currentParagraph(), -1);
        // A breakdown is not the end of the page. If it were reported as one, a page with
        // AutoMoveMedia would be turned without having been read.
        QCOMPARE(r.finished.count(), 0);
    }

    // --- volume ----------------------------------------------------------------------------

    void followsTheWaveVolume()
    {
        // Set before the Rig exists, so the first check covers the volume read at construction and
        // not a change signal.
        WaveVolume::instance().setVolume(51);
        Rig r;
        // The wave volume is scaled by 255 for the engine: 51 becomes 0.2, and 204 further down
        // becomes 0.8. The narrator's own volume() stays in wave units.
        QCOMPARE(r.engine.volume, 51 / 255.0); // taken over at once
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.play();
        WaveVolume::instance().setVolume(204);
        QCOMPARE(r.engine.volume, 204 / 255.0);
        QCOMPARE(r.narrator.volume(), 204);
        // An ordinary change is heard from the next piece: nothing is said again.
        QCOMPARE(r.engine.said.size(), 1);
        QCOMPARE(r.engine.stops, 0);
    }

    void muteSilencesAtOnceAndUnmuteIsHeard()
    {
        Rig r;
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.play();
        r.engine.finishPiece(); // into the second sentence
        // MUTE puts the wave volume to 0: the sentence starts again, silent.
        WaveVolume::instance().setVolume(0);
        QCOMPARE(r.engine.volume, 0.0);
        // Piece 1 appears twice because it was begun again at volume 0. Its restart does not move
        // the reading forward.
        QCOMPARE(r.engine.said, (QStringList{kThreePieces[0], kThreePieces[1], kThreePieces[1]}));
        QCOMPARE(r.narrator.state(), PageNarrator::State::Reading);
        // The reading goes on while muted.
        r.engine.finishPiece();
        QCOMPARE(r.engine.said.last(), kThreePieces[2]);
        // Unmuted: the sentence starts again, heard.
        WaveVolume::instance().setVolume(119);
        QCOMPARE(r.engine.volume, 119 / 255.0);
        // What was said by now is pieces 0, 1, 1, 2, 2. Skipping the first three leaves piece 2,
        // begun silent and then begun again aloud.
        QCOMPARE(r.engine.said.mid(3), (QStringList{kThreePieces[2], kThreePieces[2]}));
        QCOMPARE(r.narrator.currentParagraph(), 1);
    }

    void muteWhilePausedSaysTheSentenceAgainAtResume()
    {
        Rig r;
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.play();
        r.narrator.pauseToggle();
        WaveVolume::instance().setVolume(0);
        QCOMPARE(r.engine.said.size(), 1); // nothing said while paused
        r.narrator.pauseToggle();
        // Going to 0 during the pause makes the held sentence outdated, so resuming says it afresh
        // at the new volume and leaves the engine's own resume unused.
        QCOMPARE(r.engine.said, (QStringList{kThreePieces[0], kThreePieces[0]}));
        QCOMPARE(r.engine.resumes, 0);
        QCOMPARE(r.narrator.state(), PageNarrator::State::Reading);
    }

    // --- moving on -------------------------------------------------------------------------

    void readingCarriesOverToTheNextPage()
    {
        Rig r;
        // The page moves on in answer to the signal, as the page's AutoMoveMedia says.
        QObject::connect(&r.narrator, &PageNarrator::pageFinished, &r.narrator,
                         [&] { r.narrator.showPage(page({QStringLiteral("صفحهٔ بعد")})); });
        r.narrator.showPage(page({kSalam}));
        r.narrator.play();
        r.engine.finishPiece();
        QCOMPARE(r.finished.count(), 1);
        QCOMPARE(r.narrator.state(), PageNarrator::State::Reading);
        QCOMPARE(r.engine.said.last(), QStringLiteral("صفحهٔ بعد"));
        QCOMPARE(r.narrator.currentParagraph(), 0);
    }

    void carriedOverPageWithNothingToSayMovesOn()
    {
        Rig r;
        int shown = 0;
        QObject::connect(&r.narrator, &PageNarrator::pageFinished, &r.narrator, [&] {
            ++shown;
            // A heading page with blank paragraphs, then a page with text.
            r.narrator.showPage(shown == 1 ? page({QStringLiteral("  ")})
                                           : page({QStringLiteral("متن")}));
        });
        r.narrator.showPage(page({kSalam}));
        r.narrator.play();
        r.engine.finishPiece();
        QCOMPARE(shown, 1);
        // The blank page does not send its pageFinished from within showPage, which would call the
        // handler again before it had returned. The narrator is idle until the event loop runs.
        QCOMPARE(r.narrator.state(), PageNarrator::State::Idle);
        // Moves on after the display is done with the empty page.
        QTRY_COMPARE(shown, 2);
        QCOMPARE(r.engine.said.last(), QStringLiteral("متن"));
        QCOMPARE(r.narrator.state(), PageNarrator::State::Reading);
    }

    void carryOverLapsesWhenNoPageFollows()
    {
        // The last page has no next one: a page the user picks later starts silent.
        Rig r;
        r.narrator.showPage(page({kSalam}));
        r.narrator.play();
        r.engine.finishPiece();
        QCOMPARE(r.finished.count(), 1);
        // Right after pageFinished the narrator is ready to start the next page by itself. The
        // wait below lets the event loop run, and that readiness ends there.
        QVERIFY(r.narrator.carriesOver());
        QTRY_VERIFY(!r.narrator.carriesOver());
        r.narrator.showPage(page(kThreeParagraphs));
        QCOMPARE(r.narrator.state(), PageNarrator::State::Idle);
        // The one entry is the first page's sentence. The page picked later added nothing.
        QCOMPARE(r.engine.said.size(), 1);
    }

    void carryOverWithAZeroTimerMove()
    {
        // The move may be deferred by a zero timer, as the reader's deferred actions are.
        Rig r;
        QObject::connect(&r.narrator, &PageNarrator::pageFinished, &r.narrator, [&] {
            // This timer is started while pageFinished is being handled. The carry-over must
            // outlast it, or the next page would be shown without being read.
            QTimer::singleShot(0, &r.narrator,
                               [&] { r.narrator.showPage(page({QStringLiteral("بعدی")})); });
        });
        r.narrator.showPage(page({kSalam}));
        r.narrator.play();
        r.engine.finishPiece();
        QTRY_COMPARE(r.narrator.state(), PageNarrator::State::Reading);
        QCOMPARE(r.engine.said.last(), QStringLiteral("بعدی"));
    }

    void leavingThePageEndsTheReading()
    {
        Rig r;
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.play();
        r.narrator.leavePage();
        QCOMPARE(r.narrator.state(), PageNarrator::State::Idle);
        QCOMPARE(r.engine.state(), SpeechEngine::State::Ready);
        // Paragraph 0 was marked by play, and leaving took the mark away once.
        QCOMPARE(r.marks(), (QList<int>{0, -1}));
        // Leaving also drops the page's paragraphs, so play has nothing to read until another page
        // is shown.
        QVERIFY(!r.narrator.play());
        // A user's page change ends a reading as well.
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.play();
        r.narrator.showPage(page({kSalam}));
        QCOMPARE(r.narrator.state(), PageNarrator::State::Idle);
        // Neither leaving nor showing another page counts as reading to the end, so no automatic
        // move may follow from them.
        QCOMPARE(r.finished.count(), 0);
    }

    void refreshKeepsTheReadingOfTheSameText()
    {
        Rig r;
        r.narrator.showPage(page(kThreeParagraphs));
        r.narrator.play();
        // Two pieces end paragraph 0, so the reading stands in paragraph 1 when the page is
        // refreshed.
        r.engine.finishAll(2);
        QCOMPARE(r.narrator.currentParagraph(), 1);
        // Clears the marks of the reading so far, so the next check sees just what the refresh
        // sends.
        r.paragraphs.clear();
        r.narrator.refreshPage(page(kThreeParagraphs));
        QCOMPARE(r.narrator.state(), PageNarrator::State::Reading);
        QCOMPARE(r.marks(), QList<int>{1}); // marked again in the new document
        // The sentence in hand goes on undisturbed: the mark is sent again, but the voice is not
        // stopped.
        QCOMPARE(r.engine.stops, 0);
        // Different text (note markers switched on moved the paragraphs): the reading ends.
        r.narrator.refreshPage(page({QStringLiteral("دیگر")}));
        QCOMPARE(r.narrator.state(), PageNarrator::State::Idle);
        // The new paragraphs replace the old ones even though the reading ended, so play starts on
        // the new text.
        QVERIFY(r.narrator.play());
        QCOMPARE(r.engine.said.last(), QStringLiteral("دیگر"));
    }

    // --- availability and the preference -----------------------------------------------

    void availability_data()
    {
        QTest::addColumn<QStringList>("engines");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QList<QLocale>>("locales");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("reasonPart");
        // Persian comes second, so a check of the first locale alone would fail the last row.
        const QList<QLocale> persian{QLocale(QLocale::English), QLocale(QLocale::Persian)};
        QTest::newRow("no engine")
            << QStringList{} << false << QList<QLocale>{} << false << QStringLiteral("نصب نیست");
        // Persian voices are listed here too, so the failed start alone has to make speech
        // unavailable.
        QTest::newRow("not started") << QStringList{QStringLiteral("speechd")} << false << persian
                                     << false << QStringLiteral("راه نیفتاد");
        // Arabic shares much of its script with Persian but must not pass for a Persian voice.
        QTest::newRow("no persian voice")
            << QStringList{QStringLiteral("speechd")} << true
            << QList<QLocale>{QLocale(QLocale::English), QLocale(QLocale::Arabic)} << false
            << QStringLiteral("صدای فارسی ندارد");
        QTest::newRow("persian voice")
            << QStringList{QStringLiteral("speechd")} << true << persian << true << QString();
    }
    void availability()
    {
        QFETCH(QStringList, engines);
        QFETCH(bool, started);
        QFETCH(QList<QLocale>, locales);
        QFETCH(bool, available);
        QFETCH(QString, reasonPart);
        // The verdict depends on these three values alone, so the cases run without a speech
        // service on the machine.
        const SpeechAvailability a = judgeSpeechAvailability(engines, started, locales);
        QCOMPARE(a.available, available);
        // An available voice is checked apart because contains() with an empty string is true for
        // any reason, which would let a leftover message through.
        if (available) {
            QVERIFY(a.reason.isEmpty());
        } else {
            QVERIFY2(a.reason.contains(reasonPart), qPrintable(a.reason));
            QVERIFY(!a.reason.contains(QLatin1Char('\n'))); // one line
        }
    }

    void settingIsStoredAndOffByDefault()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("reader.ini"));
        // Gives a new QSettings on the same file at each call, and the setting takes ownership of
        // it. Opening again is how the test stands in for a later run of the reader.
        auto open = [&] { return std::make_unique<QSettings>(file, QSettings::IniFormat); };
        {
            ReadAloudSetting setting(open());
            QVERIFY(!setting.enabled());
            QSignalSpy changed(&setting, &ReadAloudSetting::changed);
            setting.setEnabled(true);
            // Storing the value already held sends no second signal, so the count below is 1.
            setting.setEnabled(true);
            QCOMPARE(changed.count(), 1);
        }
        QVERIFY(ReadAloudSetting(open()).enabled());
        ReadAloudSetting(open()).setEnabled(false);
        QVERIFY(!ReadAloudSetting(open()).enabled());
    }

    void settingFollowsTheMovedSettingsFolder()
    {
        QTemporaryDir dir;
        // The variable must be set before the setting is built, since the default constructor is
        // given no file and has to find the folder itself.
        qputenv("VELLADEX_SETTINGS_DIR", dir.path().toUtf8());
        // The temporary is destroyed at the end of this statement, and its QSettings writes the
        // file then, before the file is opened below.
        ReadAloudSetting().setEnabled(true);
        // The environment belongs to the whole process. It is put back before the first check
        // because a failed QCOMPARE returns from the test at once and would leave the variable
        // set.
        qunsetenv("VELLADEX_SETTINGS_DIR");
        QSettings file(dir.filePath(QStringLiteral("user/VellaDexRead.ini")), QSettings::IniFormat);
        QCOMPARE(file.value(QLatin1String(ReadAloudSetting::kKey)).toString(),
                 QStringLiteral("true"));
    }

    void settingIgnoresAStrangeValue_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("true text") << QVariant(QStringLiteral(" TRUE ")) << true;
        // The setting goes by the stored text and not by QVariant's own conversion, which would
        // turn the number 1, or words such as those in the next row, into true.
        QTest::newRow("number") << QVariant(1) << false;
        QTest::newRow("words") << QVariant(QStringLiteral("yes please")) << false;
        QTest::newRow("false text") << QVariant(QStringLiteral("false")) << false;
        // An INI file can hold a comma-separated list, which comes back as a string list and not
        // as one text. It counts as off even when its entries all say true.
        QTest::newRow("several values")
            << QVariant(QStringList{QStringLiteral("true"), QStringLiteral("true")}) << false;
    }
    void settingIgnoresAStrangeValue()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("reader.ini"));
        {
            // The inner scope matters: closing this object writes the value to the file, so the
            // setting below starts from what is stored there.
            QSettings s(file, QSettings::IniFormat);
            s.setValue(QLatin1String(ReadAloudSetting::kKey), stored);
        }
        ReadAloudSetting setting(std::make_unique<QSettings>(file, QSettings::IniFormat));
        QCOMPARE(setting.enabled(), enabled);
    }
};

// Creates the application object the tests need, since processEvents(), the zero timer and the
// QTRY checks depend on a running event loop.
QTEST_MAIN(TestSpeechNarration)
#include "tst_speech_narration.moc"
