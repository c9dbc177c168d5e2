#pragma once

// The interface template as data: its rows, its colours, and the plan of the controls a
// build creates from them (image and movie positions, command look slots, track roles).
// Nothing here touches a widget, so the whole plan is checked without a window.

#include "reader/skin/CommandTable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vd::db {
class Database;
}

namespace vd::reader::skin {

inline constexpr int kMaxTemplateImages = 800;
inline constexpr int kMaxTemplateFlashes = 21;
inline constexpr int kLookCount = 5; // states 0..3 from rows, 4 the visible button

// Row kinds that create or set something.
enum RowKind : int {
    KindPicture = 0,
    KindButtonLook = 1,
    KindFlash = 2,
    KindPositionThumb = 3,
    KindPositionBar = 4,
    KindVolumeThumb = 5,
    KindVolumeBar = 6,
    KindWindow = 20,
    KindPanelMain = 21,
    KindPanelLeft = 22,
    KindClock = 23,
    KindTotalTime = 24,
    KindSideStrip = 25,
    KindSideFlash = 26,
};

// Look states of a command.
enum LookState : int {
    LookNormal = 0,
    LookUnavailable = 1,
    LookHover = 2,
    LookPressed = 3,
    LookButton = 4,
};

// The click handler's name of a toolbar command ("ImgBackClick", ...), for messages and
// tests; empty outside the toolbar.
QString commandHandlerName(int command);
// Whether hover and leave obey the button's availability.
bool hoverObeysAvailability(int command);

// One row of the Interface table.
struct TemplateRow
{
    int InterfaceCod = 0;
    int Row = 0;
    QString FilePath; // as stored
    int Stretch = 0;
    int AutoSize = 0;
    int AnchorTop = 0, AnchorLeft = 0, AnchorBottom = 0, AnchorRight = 0;
    int Width = 0, Height = 0, Left = 0, Top = 0;
    int Kind = 0;
    int Transparent = 0;
    int CommandIndex = 0;
    int CommandIndexState = 0;
    int BackOrForward = 0;
    QString Hint;
    int DeltaTrackW = 0, DeltaTrackH = 0;
    QString Tile; // trimmed
    std::int64_t BackColor = 0, ForeColor = 0;
    int WaitSwfFlag = 0;

    bool tiled() const { return Tile == QLatin1String("1"); }
};

// The InterfaceOther row of a template: colours as stored (0x00BBGGRR or system colours).
struct TemplateColors
{
    std::int64_t TreeBackColor = 0, DscBackColor = 0, SubDscBackColor = 0;
    std::int64_t HeadPanelSrchColor = 0, BackSrchColor = 0, PanelSrchColor = 0,
                 PanelSrchFontColor = 0, BtnFaceColor = 0;
};

// Everything a build reads from the book database for one template.
struct TemplateData
{
    int InterfaceCod = 0;
    std::optional<TemplateColors> colors;
    // The first row of each kind 20..26, if any.
    std::array<std::optional<TemplateRow>, 7> windowRows;
    // Rows of kinds below 20 that are not part of the loading movie, ordered by Row.
    std::vector<TemplateRow> rows;

    const std::optional<TemplateRow> &windowRow(int kind) const
    {
        return windowRows[std::size_t(kind - 20)];
    }
};

// Reads one template. Throws vd::db::DbError when the tables cannot be read.
TemplateData loadTemplate(const db::Database &book, int interfaceCod);

// Bounds what the template's rows declare by pixel budgets, so that no template can make
// the reader hold more than a screen can show: the window, the reading area, each picture
// and each movie to `perPicture` pixels, then all pictures and movies together to `total`
// pixels, each scaled down by the same factor, keeping its proportions. Positions stay as
// declared. A template within both budgets is left as it is.
void fitToPixelBudgets(TemplateData &data, std::int64_t perPicture, std::int64_t total);

// Whether the book database has any row of the template (Interface or InterfaceOther).
bool templateExists(const db::Database &book, int interfaceCod);

// ImgTemplateClick's choice: the smallest template of the language above `active`, else
// the smallest of the language (wrap around); none when the language has no template.
std::optional<int> nextTemplateCod(const db::Database &book, int language, int active);

// The full path of a template file: the program folder, a separator and the trimmed
// stored reference, matched without regard to case, and only inside the program folder
// (no rooted references, no ".." or links out of it). The unresolved path when nothing
// matches, so that the error names what was looked for; empty when the reference names a
// file outside the folder.
QString templateFilePath(const QString &appDir, const QString &storedReference);

// --- the build plan --------------------------------------------------------------------

// What an image position of the plan is.
enum class ImageRole {
    Picture,       // plain picture (kind 0, or kind 1 outside the command range)
    CommandButton, // the visible button of a command (state 4)
    CommandNormal, // the hidden copy with the normal picture (state 0)
    CommandLook,   // a hidden look of a command (states 1..3)
    PositionThumb,
    PositionBar,
    VolumeThumb,
    VolumeBar,
};

struct PlannedImage
{
    int position = 0;  // 1..800, the control is named "img" + position
    int rowIndex = -1; // into TemplateData::rows
    ImageRole role = ImageRole::Picture;
    int command = -1;    // for the command roles
    int state = -1;      // look state it fills
    bool visible = true; // shown once built
};

struct PlannedFlash
{
    int position = 0; // 1..21, named "flash" + position
    int rowIndex = -1;
};

struct TemplatePlan
{
    std::vector<PlannedImage> images;  // in creation order
    std::vector<PlannedFlash> flashes; // in creation order
    // CommandImages: image position per command and state, 0 for an empty slot.
    std::array<std::array<int, kLookCount>, kCommandCount> commandSlots{};
    int positionThumb = 0, positionBar = 0, volumeThumb = 0, volumeBar = 0; // positions
    // Rows left out because a table was full, as messages for standard error.
    QStringList refused;

    const PlannedImage *image(int position) const;
};

// Lays the rows out on the fixed tables. Rows that would need a position past 800
// images or 21 movies are refused (a button whose hidden copy has no room is refused
// whole, so that no command is left half made).
TemplatePlan planTemplate(const std::vector<TemplateRow> &rows);

} // namespace vd::reader::skin
