#pragma once

#include "reader/speech/PageNarrator.h"
#include "reader/speech/QtSpeechEngine.h"
#include "reader/speech/ReadAloudPane.h"
#include "reader/speech/ReadAloudSetting.h"

#include <QObject>
#include <QSettings>
#include <functional>
#include <memory>
#include <optional>

class QTextEdit;
class QWidget;

namespace vd::reader::speech {

class ReadAloudOption;

// Reading aloud on the main window: pages without a recording of their own are read by
// a voice when the user asks for it (the preference) and presses play. The page display
// tells it which text pane is on display; the playback commands come here first and go
// on to the media players when this declines them.
class ReadAloud : public QObject
{
    Q_OBJECT
public:
    // What it is made of; a part left empty is the platform's voice or the user's
    // settings.
    struct Parts
    {
        std::function<std::unique_ptr<SpeechEngine>()> makeEngine;
        std::unique_ptr<QSettings> settings;
    };

    explicit ReadAloud(QObject *parent = nullptr);
    explicit ReadAloud(Parts parts, QObject *parent = nullptr);
    ~ReadAloud() override;

    // --- the page display ----------------------------------------------------------
    // After every display: the text pane on display (RichDsc or RichBook; nullptr for a
    // file or a heading), whether the page has a recording of its own, and whether it is
    // a page change (true) or the same page again (false, a zoom).
    void pageShown(QTextEdit *pane, bool hasRecording, bool pageChange);

    // --- the playback commands -----------------------------------------------------
    // Each is true when reading aloud took the command; false: the players take it.
    bool play();
    bool pause();
    bool stop();

    // --- state -----------------------------------------------------------------------
    // The preference is on and the machine can read aloud (or has not answered yet).
    bool enabled();
    bool isReading() const { return m_narrator && m_narrator->isActive(); }
    // The platform's answer; nothing until it is known. The first call starts the voice
    // (and so maybe the speech service); with the preference on, start-up does.
    std::optional<SpeechAvailability> availability();
    ReadAloudSetting &setting() { return *m_setting; }
    // The narration, made on first use; nullptr before.
    PageNarrator *narrator() const { return m_narrator.get(); }
    ReadAloudPane &pane() { return m_pane; }

    // The utilities tab's row for the preference.
    ReadAloudOption *createOption(QWidget *parent);

Q_SIGNALS:
    // The last paragraph of the page was read: move on as the page's AutoMoveMedia says,
    // from this signal or a zero timer, and the reading goes on with the next page.
    void pageFinished();
    void stateChanged(vd::reader::speech::PageNarrator::State state);
    // The machine answered whether it can read aloud.
    void availabilityChanged();

private:
    SpeechEngine *ensureEngine();
    PageNarrator *ensureNarrator();
    bool readable() const;

    Parts m_parts;
    std::unique_ptr<ReadAloudSetting> m_setting;
    std::unique_ptr<SpeechEngine> m_engine;
    std::unique_ptr<PageNarrator> m_narrator;
    ReadAloudPane m_pane;
    bool m_hasRecording = false;
};

} // namespace vd::reader::speech
