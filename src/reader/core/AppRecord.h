#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace vd::reader {

// A font column of App: the face is a row of the font table (the stored font code is
// translated through FontRowByCod when the record is loaded), the style digits say
// bold (units) and italic (tens), the colour is the stored 0x00BBGGRR value.
struct AppFont
{
    int fontRow = 0;
    int size = 0;
    int style = 0;
    std::int64_t color = 0;
    bool bold() const { return style % 10 != 0; }
    bool italic() const { return (style / 10) % 10 != 0; }
};

// The application settings of the book database's App table (its first row). Flags are
// kept as bytes, 1 meaning yes; colours as stored.
struct AppRecord
{
    QString AppName;
    int LangCodDefault = 0;
    std::int64_t TreeBackColor = 0;
    AppFont Tree, Dsc, DscTitle, DscNumer, DscPage, SubDsc;
    std::int64_t DscBackColor = 0;
    std::int64_t SubDscBackColor = 0;
    std::int64_t BtnFaceColor = 0;
    int TabPos = 0;
    std::uint8_t SubDscHide = 0;
    std::uint8_t ShowFavorite = 0, ShowFish = 0, ShowYaddasht = 0;
    std::uint8_t FormBorder = 0, FormMaximize = 0, FormAlwaysOnTop = 0;
    std::uint8_t PanelMainBorder = 0, PanelLeftBorder = 0, RichDscBorder = 0, RichSubDscBorder = 0;
    QString ActiveSoundPath;
    std::uint8_t ActiveSoundAuto = 0;
    QString LogoFile;
    std::int64_t HomeTreeCod = 0;
    std::uint8_t SrchNoShakhes = 0;
    std::uint8_t TreeBorder = 0;
    std::uint8_t LoadNamayeFirst = 0;
    std::uint8_t TreeParentShow = 0;
    std::int64_t BackSrchColor = 0, HeadPanelSrchColor = 0, PanelSrchColor = 0,
                 PanelSrchFontColor = 0;
    std::array<std::uint8_t, 5> PanelSrchShow{}; // PanelSrch1Show .. PanelSrch5Show
    std::uint8_t SubDscShow = 0;
    QString LineSpace;
    std::uint8_t TransparentIcon = 0;
    int LogoWidth = 0, LogoHeight = 0;
    std::uint8_t LogoFullScreen = 0;

    bool loaded = false; // false when App has no row: every value stays zero
};

} // namespace vd::reader
