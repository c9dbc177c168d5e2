#pragma once

#include "reader/speech/SpeechEngine.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;

namespace vd::reader::speech {

class ReadAloudSetting;

// The utilities tab's row for reading aloud: a check box bound to the preference, and,
// where the machine cannot read aloud, the box unavailable and a line saying why. The
// availability is asked the first time the row is shown (asking may start the speech
// service).
class ReadAloudOption : public QWidget
{
    Q_OBJECT
public:
    ReadAloudOption(ReadAloudSetting &setting,
                    std::function<std::optional<SpeechAvailability>()> availability,
                    QWidget *parent = nullptr);

    // Asks for the availability now (the row shows it); while the machine has not
    // answered, the box waits unavailable.
    void refreshAvailability();
    bool available() const { return m_available; }

    QCheckBox *chkReadAloud = nullptr;
    QLabel *lblReadAloudReason = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void settingChanged(bool enabled);

    ReadAloudSetting &m_setting;
    std::function<std::optional<SpeechAvailability>()> m_availability;
    bool m_asked = false;
    bool m_available = false;
};

} // namespace vd::reader::speech
