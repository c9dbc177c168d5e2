/*
 * Keeps one on/off preference in memory and in an INI file. The constructor reads the stored value
 * once, and enabled() answers from that copy, so a later edit of the file does not show in a
 * living object. setEnabled() is the path back: memory, file, then the signal.
 */
#include "reader/speech/ReadAloudSetting.h"

#include <QDir>
#include <QSettings>

namespace vd::reader::speech {

namespace {

// The variable that moves the program's settings files for tests moves this one too.
std::unique_ptr<QSettings> userSettings()
{
    const QString moved = qEnvironmentVariable("VELLADEX_SETTINGS_DIR");
    if (!moved.isEmpty()) {
        const QString folder = moved + QStringLiteral("/user");
        QDir().mkpath(folder);
        return std::make_unique<QSettings>(folder + QStringLiteral("/VellaDexRead.ini"),
                                           QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("VellaDex"), QStringLiteral("VellaDexRead"));
}

} // namespace

ReadAloudSetting::ReadAloudSetting(QObject *parent) : ReadAloudSetting(userSettings(), parent) {}

ReadAloudSetting::ReadAloudSetting(std::unique_ptr<QSettings> settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
    // Anything but a clear "true" (a hand-edited file, another type) leaves it off.
    const QVariant stored = m_settings->value(QLatin1String(kKey));
    // An INI file holds text, so a value read from disk comes as a string: "True" turns reading
    // on, while "1" or "yes" leaves it off.
    m_enabled = stored.typeId() == QMetaType::Bool
                    ? stored.toBool()
                    : stored.toString().trimmed().toLower() == QLatin1String("true");
}

ReadAloudSetting::~ReadAloudSetting() = default;

void ReadAloudSetting::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // Memory and file are updated before the signal, so a slot that asks enabled() already gets
    // the new value.
    m_enabled = enabled;
    m_settings->setValue(QLatin1String(kKey), enabled);
    m_settings->sync();
    Q_EMIT changed(enabled);
}

} // namespace vd::reader::speech
