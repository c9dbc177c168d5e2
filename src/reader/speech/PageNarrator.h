#pragma once

#include "reader/speech/SpeechEngine.h"
#include "reader/speech/SpeechParagraphs.h"

#include <QObject>

namespace vd::reader::speech {

// Reads the paragraphs of the page on display aloud, one sentence at a time, and follows
// the playback commands the way the narration player does: play starts from the first
// paragraph (or resumes a paused reading), pause holds and resumes, stop ends and goes
// back to the start. The reader's wave volume is followed; a change to or from silence
// (muting, or the volume thumb at its start) is heard at once, as the sentence being
// read starts again at the new level, while other changes take effect from the next
// sentence.
//
// When the last paragraph has been read, pageFinished() asks the page to move on; the
// reading then carries over to the next page shown, until a stop or a page that is not
// read aloud.
class PageNarrator : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Reading, Paused };
    Q_ENUM(State)

    // The engine must live as long as the narrator.
    explicit PageNarrator(SpeechEngine &engine, QObject *parent = nullptr);
    ~PageNarrator() override;

    // A new page: what was being read ends. A reading that ran to the end of the page
    // before goes on with this one; a page with nothing to say then moves on at once.
    void showPage(QList<SpeechParagraph> paragraphs);
    // The same page again with its documents rebuilt (a zoom): the reading goes on where
    // it is when the paragraphs still stand where they stood, and ends otherwise.
    void refreshPage(QList<SpeechParagraph> paragraphs);
    // A page that is not read aloud (a recording of its own, a file, an empty panel):
    // the reading ends and does not carry over.
    void leavePage();

    // The commands. play() is false when there is nothing to read on this page.
    bool play();
    void pauseToggle();
    void stop();

    // Wave volume, 0..255 (the reader's shared level follows this by default).
    void setVolume(int waveVolume);
    int volume() const { return m_volume; }

    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Idle; }
    // The paragraph being read, -1 when none.
    int currentParagraph() const { return m_paragraph; }
    const QList<SpeechParagraph> &paragraphs() const { return m_paragraphs; }
    bool carriesOver() const { return m_carryOver; }

Q_SIGNALS:
    void stateChanged(vd::reader::speech::PageNarrator::State state);
    // The marked paragraph changed; -1: no paragraph is being read.
    void paragraphChanged(int index);
    // The last paragraph was read (or the carried-over page had nothing to say).
    void pageFinished();

private:
    void setState(State state);
    void setParagraph(int index);
    void sayCurrent();
    void onFinished();
    void onEngineState(SpeechEngine::State state);
    void advance();
    void finishPage();
    // Back to the start of the page, silent.
    void end();

    SpeechEngine &m_engine;
    QList<SpeechParagraph> m_paragraphs;
    State m_state = State::Idle;
    int m_paragraph = -1;
    int m_sentence = 0;
    int m_volume;
    bool m_carryOver = false;
    // Counts pages shown, so that a deferred step meant for one page skips the next.
    quint64 m_page = 0;
    // While paused: the sentence ended before the pause took hold, or has to be read
    // again (the level crossed silence); resume then moves on or starts it anew.
    bool m_endedWhilePaused = false;
    bool m_sayAgainOnResume = false;
};

} // namespace vd::reader::speech
