// Reading aloud on a text pane: the mark of the paragraph being read, its scrolling into
// view, the utilities tab's row, and the commands as the main window passes them on.

#include "ScriptedSpeechEngine.h"
#include "VdTest.h"

#include "platform/media/WaveVolume.h"
#include "reader/speech/ReadAloud.h"
#include "reader/speech/ReadAloudOption.h"
#include "reader/speech/ReadAloudPane.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

using namespace vd::reader::speech;

namespace {

// A read-only pane with `count` numbered paragraphs, small enough to scroll.
std::unique_ptr<QTextEdit> pane(int count, const QString &word = QStringLiteral("بند"))
{
    auto edit = std::make_unique<QTextEdit>();
    edit->setReadOnly(true);
    edit->resize(300, 120);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("%1 %2.").arg(word).arg(i));
    edit->setPlainText(lines.join(QLatin1Char('\n')));
    edit->show();
    return edit;
}

bool inView(QTextEdit &edit, int position)
{
    QTextCursor c(edit.document());
    c.setPosition(position);
    return edit.viewport()->rect().contains(edit.cursorRect(c));
}

// The reading-aloud selections of a pane (those with a background).
QList<QTextEdit::ExtraSelection> marks(const QTextEdit &edit)
{
    QList<QTextEdit::ExtraSelection> out;
    for (const auto &s : edit.extraSelections())
        if (s.format.hasProperty(QTextFormat::BackgroundBrush))
            out.append(s);
    return out;
}

struct Machine
{
    QTemporaryDir dir;
    ScriptedSpeechEngine *engine = nullptr;
    std::optional<SpeechAvailability> known;
    std::unique_ptr<ReadAloud> readAloud;

    // `known` empty: the machine answers when the test says.
    explicit Machine(bool on = true,
                     std::optional<SpeechAvailability> answer = SpeechAvailability{true, {}})
        : known(answer)
    {
        ReadAloud::Parts parts;
        parts.makeEngine = [this] {
            auto e = std::make_unique<ScriptedSpeechEngine>();
            e->known = known;
            engine = e.get();
            return e;
        };
        parts.settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("r.ini")),
                                                     QSettings::IniFormat);
        // As stored by an earlier run.
        parts.settings->setValue(QLatin1String(ReadAloudSetting::kKey), on);
        readAloud = std::make_unique<ReadAloud>(std::move(parts));
    }
};

} // namespace

class TestSpeechWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { vd::media::WaveVolume::instance().setVolume(255); }

    void markCoversTheParagraphAndLeavesTheDocument()
    {
        auto edit = pane(40);
        QTextCursor userSelection(edit->document());
        userSelection.setPosition(3);
        userSelection.setPosition(6, QTextCursor::KeepAnchor);
        edit->setTextCursor(userSelection);
        // Another part's extra selection is kept.
        QTextEdit::ExtraSelection other;
        other.cursor = QTextCursor(edit->document());
        other.cursor.setPosition(0);
        other.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        edit->setExtraSelections({other});
        const int revision = edit->document()->revision();
        const QString html = edit->document()->toHtml();

        ReadAloudPane p;
        p.attach(edit.get());
        const QList<SpeechParagraph> paragraphs = p.paragraphs();
        QCOMPARE(paragraphs.size(), 40);
        p.mark(paragraphs.at(30));
        QCOMPARE(marks(*edit).size(), 1);
        const QTextCursor marked = marks(*edit).first().cursor;
        const QTextBlock block = edit->document()->findBlockByNumber(30);
        QCOMPARE(marked.selectionStart(), block.position());
        QCOMPARE(marked.selectionEnd(), block.position() + block.length() - 1);
        QCOMPARE(edit->extraSelections().size(), 2);
        // Scrolled into view.
        QVERIFY(edit->verticalScrollBar()->value() > 0);
        QVERIFY(inView(*edit, block.position()));
        QVERIFY(inView(*edit, block.position() + block.length() - 1));
        // The next paragraph: one mark, the old one gone.
        p.mark(paragraphs.at(31));
        QCOMPARE(marks(*edit).size(), 1);
        QCOMPARE(marks(*edit).first().cursor.selectionStart(),
                 edit->document()->findBlockByNumber(31).position());
        p.clearMark();
        QCOMPARE(marks(*edit).size(), 0);
        QCOMPARE(edit->extraSelections().size(), 1);
        // The document, its undo history and the user's selection are untouched.
        QCOMPARE(edit->document()->revision(), revision);
        QCOMPARE(edit->document()->toHtml(), html);
        QVERIFY(!edit->document()->isModified());
        QVERIFY(!edit->document()->isUndoAvailable());
        QCOMPARE(edit->textCursor().selectionStart(), 3);
        QCOMPARE(edit->textCursor().selectionEnd(), 6);
    }

    void paragraphInViewIsNotScrolledTo()
    {
        auto edit = pane(40);
        ReadAloudPane p;
        p.attach(edit.get());
        edit->verticalScrollBar()->setValue(0);
        p.mark(p.paragraphs().at(1));
        QCOMPARE(edit->verticalScrollBar()->value(), 0);
    }

    void markGoesWhenThePaneGetsAnotherDocument()
    {
        // As the page display loads a page: a new document, then the old one deleted.
        auto edit = pane(40);
        ReadAloudPane p;
        p.attach(edit.get());
        p.mark(p.paragraphs().at(35));
        QCOMPARE(marks(*edit).size(), 1);
        QPointer<QTextDocument> old = edit->document();
        auto *shorter = new QTextDocument(edit.get());
        shorter->setPlainText(QStringLiteral("کوتاه."));
        edit->setDocument(shorter);
        delete old;
        QCOMPARE(marks(*edit).size(), 0);
        // Marking in the new document works as before.
        p.attach(edit.get());
        p.mark(p.paragraphs().at(0));
        QCOMPARE(marks(*edit).first().cursor.selectedText(), QStringLiteral("کوتاه."));
        // A document of the pane's own replaced by the next (the old one still there
        // while the pane takes the new one), and nobody attaching in between.
        auto *next = new QTextDocument(edit.get());
        next->setPlainText(QStringLiteral("بعدی."));
        edit->setDocument(next);
        delete shorter;
        QCOMPARE(marks(*edit).size(), 0);
        p.mark(p.paragraphs().at(0));
        QCOMPARE(marks(*edit).first().cursor.selectedText(), QStringLiteral("بعدی."));
        p.clearMark();
        QCOMPARE(marks(*edit).size(), 0);
    }

    void paneGoneIsLetGo()
    {
        auto edit = pane(3);
        ReadAloudPane p;
        p.attach(edit.get());
        const SpeechParagraph first = p.paragraphs().first();
        edit.reset();
        p.mark(first); // nothing to mark, nothing touched
        QVERIFY(p.paragraphs().isEmpty());
    }

    // --- the utilities tab's row -----------------------------------------------------------

    void optionWhereTheMachineCannotSpeak()
    {
        Machine m(true, SpeechAvailability{false, QStringLiteral("دلیل")});
        QWidget tab;
        ReadAloudOption *row = m.readAloud->createOption(&tab);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QVERIFY(!row->chkReadAloud->isEnabled());
        QVERIFY(!row->chkReadAloud->isChecked());
        QVERIFY(row->lblReadAloudReason->isVisible());
        QCOMPARE(row->lblReadAloudReason->text(), QStringLiteral("دلیل"));
        // The stored choice is kept for a machine that can speak.
        QVERIFY(m.readAloud->setting().enabled());
        QVERIFY(!m.readAloud->enabled());
        auto edit = pane(3);
        m.readAloud->pageShown(edit.get(), false, true);
        QVERIFY(!m.readAloud->play());
    }

    void optionStoresTheChoice()
    {
        Machine m(false);
        QWidget tab;
        ReadAloudOption *row = m.readAloud->createOption(&tab);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QVERIFY(row->chkReadAloud->isEnabled());
        QVERIFY(!row->chkReadAloud->isChecked());
        QVERIFY(!row->lblReadAloudReason->isVisible());
        row->chkReadAloud->click();
        QVERIFY(m.readAloud->setting().enabled());
        m.readAloud->setting().setEnabled(false);
        QVERIFY(!row->chkReadAloud->isChecked());
    }

    void optionWaitsForTheAnswer()
    {
        Machine m(true, std::nullopt);
        // With the preference on, the voice starts with the window.
        QVERIFY(m.engine);
        QWidget tab;
        ReadAloudOption *row = m.readAloud->createOption(&tab);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QVERIFY(!row->chkReadAloud->isEnabled());
        QVERIFY(!row->lblReadAloudReason->isVisible());
        m.engine->answer(SpeechAvailability{true, {}});
        QVERIFY(row->chkReadAloud->isEnabled());
        QVERIFY(row->chkReadAloud->isChecked());
        m.engine->answer(SpeechAvailability{false, QStringLiteral("دیر")});
        QVERIFY(!row->chkReadAloud->isEnabled());
        QCOMPARE(row->lblReadAloudReason->text(), QStringLiteral("دیر"));
    }

    void voiceStartsOnlyWhenNeeded()
    {
        Machine m(false);
        QVERIFY(!m.engine); // the preference is off: nothing is started with the window
        auto edit = pane(3);
        m.readAloud->pageShown(edit.get(), false, true);
        QVERIFY(!m.readAloud->play());
        QVERIFY(!m.engine);
    }

    void playBeforeTheAnswerReads()
    {
        // Pressed right after start-up: the pieces wait in the voice for its answer.
        Machine m(true, std::nullopt);
        auto edit = pane(3);
        m.readAloud->pageShown(edit.get(), false, true);
        QVERIFY(m.readAloud->play());
        QCOMPARE(m.engine->said.size(), 1);
    }

    // --- the commands as the window passes them on -----------------------------------

    void commandsReadThePageAndMarkIt()
    {
        Machine m;
        auto edit = pane(3);
        m.readAloud->pageShown(edit.get(), false, true);
        QVERIFY(m.readAloud->play());
        QVERIFY(m.readAloud->isReading());
        QCOMPARE(m.engine->said, QStringList{QStringLiteral("بند 0.")});
        QCOMPARE(marks(*edit).size(), 1);
        QCOMPARE(marks(*edit).first().cursor.selectedText(), QStringLiteral("بند 0."));
        QVERIFY(m.readAloud->pause());
        QCOMPARE(m.readAloud->narrator()->state(), PageNarrator::State::Paused);
        QVERIFY(m.readAloud->pause());
        QCOMPARE(m.readAloud->narrator()->state(), PageNarrator::State::Reading);
        m.engine->finishPiece();
        QCOMPARE(marks(*edit).first().cursor.selectedText(), QStringLiteral("بند 1."));
        QVERIFY(m.readAloud->stop());
        QCOMPARE(marks(*edit).size(), 0);
        // Nothing being read: pause and stop go to the players.
        QVERIFY(!m.readAloud->pause());
        QVERIFY(!m.readAloud->stop());
    }

    void commandsGoToThePlayers_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("hasRecording");
        QTest::addColumn<bool>("withPane");
        QTest::addColumn<int>("paragraphs");
        QTest::newRow("preference off") << false << false << true << 3;
        QTest::newRow("page with its recording") << true << true << true << 3;
        QTest::newRow("file page") << true << false << false << 3;
        QTest::newRow("empty page") << true << false << true << 0;
    }
    void commandsGoToThePlayers()
    {
        QFETCH(bool, on);
        QFETCH(bool, hasRecording);
        QFETCH(bool, withPane);
        QFETCH(int, paragraphs);
        Machine m(on);
        auto edit = pane(paragraphs);
        m.readAloud->pageShown(withPane ? edit.get() : nullptr, hasRecording, true);
        QVERIFY(!m.readAloud->play());
        QVERIFY(!m.readAloud->pause());
        QVERIFY(!m.readAloud->stop());
        QVERIFY(!m.engine || m.engine->said.isEmpty());
    }

    void preferenceOffStopsTheReading()
    {
        Machine m;
        auto edit = pane(3);
        m.readAloud->pageShown(edit.get(), false, true);
        QVERIFY(m.readAloud->play());
        m.readAloud->setting().setEnabled(false);
        QVERIFY(!m.readAloud->isReading());
        QCOMPARE(marks(*edit).size(), 0);
    }

    void readingGoesOnAcrossPages()
    {
        Machine m;
        auto first = pane(2, QStringLiteral("یکم"));
        auto second = pane(2, QStringLiteral("دوم"));
        // The window's move to the next page, as AutoMoveMedia asks.
        QObject::connect(m.readAloud.get(), &ReadAloud::pageFinished, m.readAloud.get(),
                         [&] { m.readAloud->pageShown(second.get(), false, true); });
        m.readAloud->pageShown(first.get(), false, true);
        m.readAloud->play();
        m.engine->finishAll(2);
        QVERIFY(m.readAloud->isReading());
        QCOMPARE(m.engine->said.last(), QStringLiteral("دوم 0."));
        QCOMPARE(marks(*first).size(), 0);
        QCOMPARE(marks(*second).size(), 1);
    }

    void aZoomKeepsTheReadingAndItsMark()
    {
        Machine m;
        auto edit = pane(3);
        m.readAloud->pageShown(edit.get(), false, true);
        m.readAloud->play();
        m.engine->finishPiece();
        // The page display loads the same text again at a new zoom.
        edit->setPlainText(edit->toPlainText());
        m.readAloud->pageShown(edit.get(), false, false);
        QVERIFY(m.readAloud->isReading());
        QCOMPARE(marks(*edit).size(), 1);
        QCOMPARE(marks(*edit).first().cursor.selectedText(), QStringLiteral("بند 1."));
        // A user's page change ends it.
        m.readAloud->pageShown(edit.get(), false, true);
        QVERIFY(!m.readAloud->isReading());
        QCOMPARE(marks(*edit).size(), 0);
    }
};

VD_TEST_MAIN(TestSpeechWindow)
#include "tst_speech_window.moc"
