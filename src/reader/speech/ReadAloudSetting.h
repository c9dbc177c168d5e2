#pragma once

#include <QObject>
#include <memory>

class QSettings;

namespace vd::reader::speech {

// The reading-aloud preference, off until the user turns it on. It lives in the user's
// settings of the program, not in the user database, whose tables are a format others
// read.
class ReadAloudSetting : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kKey = "Speech/ReadAloud";

    // The user's settings of the reader: VellaDex/VellaDexRead.ini in the user's
    // configuration folder, or $VELLADEX_SETTINGS_DIR/user/VellaDexRead.ini.
    explicit ReadAloudSetting(QObject *parent = nullptr);
    // Settings kept elsewhere (tests).
    explicit ReadAloudSetting(std::unique_ptr<QSettings> settings, QObject *parent = nullptr);
    ~ReadAloudSetting() override;

    bool enabled() const { return m_enabled; }
    // Stored at once; changed() only when the value moves.
    void setEnabled(bool enabled);

Q_SIGNALS:
    void changed(bool enabled);

private:
    std::unique_ptr<QSettings> m_settings;
    bool m_enabled = false;
};

} // namespace vd::reader::speech
