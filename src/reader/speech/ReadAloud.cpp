/*
 * Reads pages aloud by joining the stored preference, a speech engine, a narrator and the marked
 * text pane. pageShown records the pane and whether the page has a recording; play, pause and stop
 * test that state and return false when the command is not theirs. The engine is made on first
 * need and the narrator after it, because the narrator is built on the engine; teardown runs the
 * other way round.
 */
#include "reader/speech/ReadAloud.h"

#include "reader/speech/ReadAloudOption.h"

#include <QSettings>

namespace vd::reader::speech {

namespace {

ReadAloud::Parts platformParts()
{
    ReadAloud::Parts parts;
    parts.makeEngine = [] { return std::make_unique<QtSpeechEngine>(); };
    return parts;
}

} // namespace

ReadAloud::ReadAloud(QObject *parent) : ReadAloud(platformParts(), parent) {}

ReadAloud::ReadAloud(Parts parts, QObject *parent) : QObject(parent), m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("ReadAloud"));
    // Parts given without a factory still get the platform's voice, so ensureEngine has one to
    // call.
    if (!m_parts.makeEngine)
        m_parts.makeEngine = platformParts().makeEngine;
    // The settings are moved out, so m_parts.settings is null from here on.
    m_setting = m_parts.settings ? std::make_unique<ReadAloudSetting>(std::move(m_parts.settings))
                                 : std::make_unique<ReadAloudSetting>();
    connect(m_setting.get(), &ReadAloudSetting::changed, this, [this](bool on) {
        if (!on && m_narrator)
            m_narrator->leavePage();
    });
    // The voice takes a moment to start: with the preference on it starts now, so that it
    // is ready when play is first pressed.
    if (m_setting->enabled())
        ensureEngine();
}

ReadAloud::~ReadAloud()
{
    // The narration stops its voice before the voice goes.
    m_narrator.reset();
    // Detaching clears the mark and disconnects the watch on the pane's document.
    m_pane.attach(nullptr);
}

SpeechEngine *ReadAloud::ensureEngine()
{
    // A factory that returns null is asked again on the next call, as m_engine stays empty.
    if (!m_engine && m_parts.makeEngine) {
        m_engine = m_parts.makeEngine();
        if (m_engine)
            connect(m_engine.get(), &SpeechEngine::availabilityKnown, this,
                    &ReadAloud::availabilityChanged);
    }
    return m_engine.get();
}

std::optional<SpeechAvailability> ReadAloud::availability()
{
    SpeechEngine *engine = ensureEngine();
    if (!engine)
        return SpeechAvailability{false, {}};
    return engine->availability();
}

bool ReadAloud::enabled()
{
    // Tested before availability(), which would start the voice even with the preference off.
    if (!m_setting->enabled())
        return false;
    const std::optional<SpeechAvailability> a = availability();
    // No answer yet counts as yes, so play is accepted while the voice is still starting.
    return !a || a->available;
}

bool ReadAloud::readable() const
{
    return m_pane.pane() && !m_hasRecording;
}

PageNarrator *ReadAloud::ensureNarrator()
{
    if (m_narrator)
        return m_narrator.get();
    if (!enabled())
        return nullptr;
    // Dereferencing m_engine relies on enabled() above: without an engine availability() reports
    // unavailable, and enabled() is false.
    m_narrator = std::make_unique<PageNarrator>(*m_engine);
    // A negative index means no paragraph is being read, so the mark goes.
    connect(m_narrator.get(), &PageNarrator::paragraphChanged, this, [this](int index) {
        if (index < 0)
            m_pane.clearMark();
        else
            m_pane.mark(m_narrator->paragraphs().at(index));
    });
    connect(m_narrator.get(), &PageNarrator::pageFinished, this, &ReadAloud::pageFinished);
    connect(m_narrator.get(), &PageNarrator::stateChanged, this, &ReadAloud::stateChanged);
    return m_narrator.get();
}

void ReadAloud::pageShown(QTextEdit *pane, bool hasRecording, bool pageChange)
{
    if (!pageChange && m_narrator && m_narrator->isActive() && pane == m_pane.pane() &&
        !hasRecording) {
        // The pane's document was rebuilt: the mark has to go into the new one.
        m_pane.attach(pane);
        m_narrator->refreshPage(m_pane.paragraphs());
        return;
    }
    m_pane.attach(pane);
    m_hasRecording = hasRecording;
    if (!m_narrator)
        return;
    // Only a reading that ran to the end of the last page needs this page's paragraphs
    // now; play takes them when pressed.
    if (pageChange && m_narrator->carriesOver() && readable() && enabled())
        m_narrator->showPage(m_pane.paragraphs());
    else
        m_narrator->leavePage();
}

bool ReadAloud::play()
{
    if (!readable() || !enabled())
        return false;
    PageNarrator *n = ensureNarrator();
    if (!n)
        return false;
    // An active narration keeps its paragraphs and its place; only an inactive one takes the
    // pane's current text.
    if (!n->isActive())
        n->refreshPage(m_pane.paragraphs());
    return n->play();
}

bool ReadAloud::pause()
{
    if (!isReading())
        return false;
    m_narrator->pauseToggle();
    return true;
}

bool ReadAloud::stop()
{
    if (!isReading())
        return false;
    m_narrator->stop();
    return true;
}

ReadAloudOption *ReadAloud::createOption(QWidget *parent)
{
    // The option keeps a reference to the setting and a callback into this object, so it must not
    // be used after this object is gone.
    auto *option = new ReadAloudOption(
        *m_setting, [this] { return availability(); }, parent);
    connect(this, &ReadAloud::availabilityChanged, option, &ReadAloudOption::refreshAvailability);
    return option;
}

} // namespace vd::reader::speech
