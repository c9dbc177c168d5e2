#pragma once

#include "autorun/core/Launcher.h"
#include "controls/image/TLumoImageEx.h"
#include "controls/shape/TQXImageForm.h"

#include <QWidget>

#include <memory>

namespace vd::autorun {

// The CD launcher: one picture as a free-form window with hover buttons that run the
// installed reader, start the installer, open the folder of mobile editions, show the
// about program and close.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        sysconfig::SystemSettings settings = sysconfig::SystemSettings::machine();
        std::shared_ptr<LauncherActions> actions = std::make_shared<SystemLauncherActions>();
        QString launcherFolder; // L; empty: the launcher program's folder
    };

    explicit TForm1(Services services, QWidget *parent = nullptr);

    // The reader path the launcher remembers (empty when none is installed).
    QString installLocation() const { return m_installLocation; }
    QString folderL() const { return m_folderL; }

    controls::TQXImageForm *QXImageForm1;
    controls::TLumoImageEx *LumoImageEx2;  // run the reader
    controls::TLumoImageEx *LumoImageEx13; // start the installer
    controls::TLumoImageEx *LumoImageEx1;  // open the mobile editions
    controls::TLumoImageEx *LumoImageEx16; // close
    controls::TLumoImageEx *Image2;        // the about mark's hot spot
    controls::TLumoImageEx *Image1;        // shown when the reader is installed
    // Picture stores of the buttons' states (never shown).
    controls::TLumoImageEx *LumoImageEx4, *LumoImageEx5, *LumoImageEx8, *LumoImageEx9,
        *LumoImageEx10, *LumoImageEx12, *LumoImageEx14, *LumoImageEx15, *LumoImageEx17,
        *LumoImageEx18;

    void FormCreate();
    void LumoImageEx2Click();
    void LumoImageEx13Click();
    void LumoImageEx1Click();
    void Image2Click();
    void LumoImageEx16Click();

private:
    controls::TLumoImageEx *makeImage(const QRect &geometry, const char *picture, bool hidden);
    // The button takes over the store's picture on enter, leave and (when given) release.
    void hover(controls::TLumoImageEx *button, controls::TLumoImageEx *enter,
               controls::TLumoImageEx *leave, controls::TLumoImageEx *released);

    Services m_services;
    QString m_folderL;
    QString m_installLocation;
};

} // namespace vd::autorun
