/*
 * Shows the read-aloud preference as a check box that can be used only once the machine is known
 * to have a voice. The first show asks for the availability, later answers come in through
 * refreshAvailability, and changes of the setting made elsewhere through settingChanged. Both
 * update the box with its signals blocked, so only a user's toggle is written to the setting.
 */
#include "reader/speech/ReadAloudOption.h"

#include "reader/speech/ReadAloudSetting.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace vd::reader::speech {

ReadAloudOption::ReadAloudOption(ReadAloudSetting &setting,
                                 std::function<std::optional<SpeechAvailability>()> availability,
                                 QWidget *parent)
    : QWidget(parent), m_setting(setting), m_availability(std::move(availability))
{
    setObjectName(QStringLiteral("ReadAloudOption"));
    setLayoutDirection(Qt::RightToLeft);
    chkReadAloud = new QCheckBox(QStringLiteral("خواندن متن صفحه با صدا"), this);
    chkReadAloud->setObjectName(QStringLiteral("chkReadAloud"));
    // Set before toggled is connected, so showing the stored value does not write it back.
    chkReadAloud->setChecked(setting.enabled());
    lblReadAloudReason = new QLabel(this);
    lblReadAloudReason->setObjectName(QStringLiteral("lblReadAloudReason"));
    lblReadAloudReason->setWordWrap(true);
    lblReadAloudReason->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chkReadAloud);
    layout->addWidget(lblReadAloudReason);
    // Unavailable until asked: nothing is promised before the machine was asked.
    chkReadAloud->setEnabled(false);

    connect(chkReadAloud, &QCheckBox::toggled, this, [this](bool on) {
        // While unavailable the box may show off although the stored choice is on; a toggle then
        // must not overwrite that choice.
        if (m_available)
            m_setting.setEnabled(on);
    });
    connect(&m_setting, &ReadAloudSetting::changed, this, &ReadAloudOption::settingChanged);
}

void ReadAloudOption::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_asked)
        refreshAvailability();
}

void ReadAloudOption::refreshAvailability()
{
    m_asked = true;
    // No callback and no answer yet both end in a default SpeechAvailability.
    const std::optional<SpeechAvailability> known =
        m_availability ? m_availability() : SpeechAvailability{};
    const SpeechAvailability a = known.value_or(SpeechAvailability{});
    m_available = a.available;
    chkReadAloud->setEnabled(a.available);
    // Where it cannot be used the box shows it off; the stored choice is kept for a
    // machine that can.
    const QSignalBlocker quiet(chkReadAloud);
    // With the preference on and no voice, true becomes false here in the box alone.
    chkReadAloud->setChecked(a.available && m_setting.enabled());
    lblReadAloudReason->setText(a.reason);
    // An unavailable machine without a reason, as when there is no engine, leaves the line hidden.
    lblReadAloudReason->setVisible(!a.available && !a.reason.isEmpty());
}

void ReadAloudOption::settingChanged(bool enabled)
{
    const QSignalBlocker quiet(chkReadAloud);
    chkReadAloud->setChecked(m_available && enabled);
}

} // namespace vd::reader::speech
