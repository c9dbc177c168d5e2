#include "reader/speech/PageNarrator.h"

#include "platform/media/WaveVolume.h"

#include <QTimer>

#include <algorithm>

namespace vd::reader::speech {

namespace {
double linear(int waveVolume)
{
    return double(waveVolume) / double(vd::media::WaveVolume::kMaximum);
}
} // namespace

PageNarrator::PageNarrator(SpeechEngine &engine, QObject *parent)
    : QObject(parent), m_engine(engine), m_volume(vd::media::WaveVolume::instance().volume())
{
    setObjectName(QStringLiteral("PageNarrator"));
    m_engine.setVolume(linear(m_volume));
    connect(&vd::media::WaveVolume::instance(), &vd::media::WaveVolume::changed, this,
            &PageNarrator::setVolume);
    connect(&m_engine, &SpeechEngine::finished, this, &PageNarrator::onFinished);
    connect(&m_engine, &SpeechEngine::stateChanged, this, &PageNarrator::onEngineState);
}

PageNarrator::~PageNarrator()
{
    m_engine.disconnect(this);
    if (m_state != State::Idle)
        m_engine.stop();
}

void PageNarrator::showPage(QList<SpeechParagraph> paragraphs)
{
    const bool carryOver = m_carryOver;
    ++m_page;
    end();
    m_paragraphs = std::move(paragraphs);
    if (!carryOver)
        return;
    if (!play()) {
        // Nothing to say here: on to the next page, once the display is done with this one.
        QTimer::singleShot(0, this, [this, page = m_page] {
            if (page == m_page)
                finishPage();
        });
    }
}

void PageNarrator::refreshPage(QList<SpeechParagraph> paragraphs)
{
    if (paragraphs == m_paragraphs) {
        // New documents, the same text: the mark goes into the new one.
        if (m_paragraph >= 0)
            Q_EMIT paragraphChanged(m_paragraph);
        return;
    }
    ++m_page;
    m_carryOver = false;
    end();
    m_paragraphs = std::move(paragraphs);
}

void PageNarrator::leavePage()
{
    ++m_page;
    m_carryOver = false;
    end();
    m_paragraphs.clear();
}

bool PageNarrator::play()
{
    m_carryOver = false;
    switch (m_state) {
    case State::Reading:
        return true;
    case State::Paused:
        pauseToggle();
        return true;
    case State::Idle:
        break;
    }
    if (m_paragraphs.isEmpty())
        return false;
    m_sentence = 0;
    setState(State::Reading);
    setParagraph(0);
    sayCurrent();
    return true;
}

void PageNarrator::pauseToggle()
{
    m_carryOver = false;
    switch (m_state) {
    case State::Idle:
        return;
    case State::Reading:
        m_engine.pause();
        setState(State::Paused);
        return;
    case State::Paused:
        break;
    }
    setState(State::Reading);
    if (m_endedWhilePaused) {
        m_endedWhilePaused = m_sayAgainOnResume = false;
        advance();
    } else if (m_sayAgainOnResume) {
        m_sayAgainOnResume = false;
        m_engine.stop();
        sayCurrent();
    } else {
        m_engine.resume();
    }
}

void PageNarrator::stop()
{
    m_carryOver = false;
    end();
}

void PageNarrator::setVolume(int waveVolume)
{
    waveVolume =
        std::clamp(waveVolume, vd::media::WaveVolume::kMinimum, vd::media::WaveVolume::kMaximum);
    const bool wasSilent = m_volume == 0;
    m_volume = waveVolume;
    m_engine.setVolume(linear(waveVolume));
    if (wasSilent == (waveVolume == 0))
        return;
    // An engine may keep the level a sentence was started with; the sentence starts again
    // so that muting silences it now and unmuting lets it be heard.
    if (m_state == State::Reading) {
        m_engine.stop();
        sayCurrent();
    } else if (m_state == State::Paused && !m_endedWhilePaused) {
        m_sayAgainOnResume = true;
    }
}

void PageNarrator::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void PageNarrator::setParagraph(int index)
{
    if (m_paragraph == index)
        return;
    m_paragraph = index;
    Q_EMIT paragraphChanged(index);
}

void PageNarrator::sayCurrent()
{
    m_engine.say(m_paragraphs.at(m_paragraph).sentences.at(m_sentence));
}

void PageNarrator::onFinished()
{
    if (m_state == State::Reading)
        advance();
    else if (m_state == State::Paused)
        m_endedWhilePaused = true;
}

void PageNarrator::onEngineState(SpeechEngine::State state)
{
    // An engine that broke down mid-page ends the reading; nothing can be said.
    if (state == SpeechEngine::State::Error && m_state != State::Idle) {
        m_carryOver = false;
        end();
    }
}

void PageNarrator::advance()
{
    if (++m_sentence < m_paragraphs.at(m_paragraph).sentences.size()) {
        sayCurrent();
        return;
    }
    if (m_paragraph + 1 < m_paragraphs.size()) {
        m_sentence = 0;
        setParagraph(m_paragraph + 1);
        sayCurrent();
        return;
    }
    end();
    finishPage();
}

void PageNarrator::finishPage()
{
    m_carryOver = true;
    Q_EMIT pageFinished();
    // The move to the next page happens in answer to the signal, at once or from a
    // zero timer; a page shown later than that (the last page had no next one, and the
    // user picked a page much later) starts silent.
    QTimer::singleShot(0, this, [this, page = m_page] {
        if (page == m_page)
            m_carryOver = false;
    });
}

void PageNarrator::end()
{
    const bool active = m_state != State::Idle;
    m_endedWhilePaused = m_sayAgainOnResume = false;
    m_sentence = 0;
    if (active)
        m_engine.stop();
    setParagraph(-1);
    setState(State::Idle);
}

} // namespace vd::reader::speech
