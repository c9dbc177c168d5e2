/*
 * Reads one interface template from the book database into plain structs, bounds the sizes it
 * declares, and lays its rows out as numbered images and movies. loadTemplate sorts the rows by
 * kind: 20..26 go to fixed slots, those below 20 to a list. fitToPixelBudgets then changes sizes
 * in that data in place. planTemplate refers to the list by index, so the rows must keep their
 * order and number for as long as a plan made from them is used.
 */
#include "reader/skin/TemplateModel.h"

#include "platform/db/Sqlite.h"
#include "platform/files/PathResolver.h"
#include "platform/ui/Extents.h"

#include <QFileInfo>

#include <cmath>

namespace vd::reader::skin {

namespace {

// Column list shared by both reads; "Row", "Left", "Top" and "Width" are words of SQL.
const char *const kRowColumns =
    "InterfaceCod,[Row],FilePath,Stretch,AutoSize,AnchorTop,AnchorLeft,AnchorBottom,"
    "AnchorRight,[Width],[Height],[Left],[Top],Kind,Transparent,CommandIndex,"
    "CommandIndexState,BackOrForward,Hint,DeltaTrackW,DeltaTrackH,Tile,BackColor,ForeColor,"
    "WaitSwfFlag";

// Copies the row the statement stands on. The caller must have selected kRowColumns and stepped
// with next(), because each value is fetched by column name.
TemplateRow readRow(const db::Statement &s)
{
    TemplateRow r;
    auto i = [&](QStringView name) { return int(s.integer(name)); };
    r.InterfaceCod = i(u"InterfaceCod");
    r.Row = i(u"Row");
    r.FilePath = s.rawText(u"FilePath");
    r.Stretch = i(u"Stretch");
    r.AutoSize = i(u"AutoSize");
    r.AnchorTop = i(u"AnchorTop");
    r.AnchorLeft = i(u"AnchorLeft");
    r.AnchorBottom = i(u"AnchorBottom");
    r.AnchorRight = i(u"AnchorRight");
    // Bounds and travels as far as a window can hold them.
    r.Width = ui::clampExtent(s.integer(u"Width"));
    r.Height = ui::clampExtent(s.integer(u"Height"));
    r.Left = ui::clampOffset(s.integer(u"Left"));
    r.Top = ui::clampOffset(s.integer(u"Top"));
    r.Kind = i(u"Kind");
    r.Transparent = i(u"Transparent");
    r.CommandIndex = i(u"CommandIndex");
    r.CommandIndexState = i(u"CommandIndexState");
    r.BackOrForward = i(u"BackOrForward");
    r.Hint = s.rawText(u"Hint");
    r.DeltaTrackW = ui::clampOffset(s.integer(u"DeltaTrackW"));
    r.DeltaTrackH = ui::clampOffset(s.integer(u"DeltaTrackH"));
    // tiled() compares this with exactly "1", so blanks around the stored value have to be gone by
    // here.
    r.Tile = s.text(u"Tile");
    // Colours are not narrowed to int: a system colour such as 0x80000005 is larger than an int
    // can hold.
    r.BackColor = s.integer(u"BackColor");
    r.ForeColor = s.integer(u"ForeColor");
    r.WaitSwfFlag = i(u"WaitSwfFlag");
    return r;
}

} // namespace

QString commandHandlerName(int command)
{
    const CommandInfo *info = toolbarCommand(command);
    return info ? QLatin1String(info->handlerName) : QString();
}

bool hoverObeysAvailability(int command)
{
    const CommandInfo *info = toolbarCommand(command);
    return info && info->hoverObeysAvailability;
}

TemplateData loadTemplate(const db::Database &book, int interfaceCod)
{
    TemplateData t;
    t.InterfaceCod = interfaceCod;
    {
        db::Statement s = book.prepare(QStringLiteral(
            "SELECT TreeBackColor,DscBackColor,SubDscBackColor,HeadPanelSrchColor,BackSrchColor,"
            "PanelSrchColor,PanelSrchFontColor,BtnFaceColor FROM InterfaceOther "
            "WHERE InterfaceCod=?1"));
        s.bind(1, interfaceCod);
        // Without a row, colors stays unset, which a caller can tell apart from a row whose
        // colours are all 0.
        if (s.next()) {
            TemplateColors c;
            c.TreeBackColor = s.integer(u"TreeBackColor");
            c.DscBackColor = s.integer(u"DscBackColor");
            c.SubDscBackColor = s.integer(u"SubDscBackColor");
            c.HeadPanelSrchColor = s.integer(u"HeadPanelSrchColor");
            c.BackSrchColor = s.integer(u"BackSrchColor");
            c.PanelSrchColor = s.integer(u"PanelSrchColor");
            c.PanelSrchFontColor = s.integer(u"PanelSrchFontColor");
            c.BtnFaceColor = s.integer(u"BtnFaceColor");
            t.colors = c;
        }
    }
    {
        // Kinds 20..26: the first row of each kind counts. "First" is the order of
        // creation, as for the other rows.
        db::Statement s = book.prepare(
            QStringLiteral("SELECT %1 FROM Interface WHERE InterfaceCod=?1 AND Kind>=20 AND "
                           "Kind<=26 ORDER BY [Row], rowid")
                .arg(QLatin1String(kRowColumns)));
        s.bind(1, interfaceCod);
        while (s.next()) {
            TemplateRow r = readRow(s);
            // Kind 20 lands in slot 0 and kind 26 in slot 6. The WHERE clause is what keeps this
            // index inside the seven slots, so the two must change together.
            auto &slot = t.windowRows[std::size_t(r.Kind - 20)];
            if (!slot)
                slot = std::move(r);
        }
    }
    {
        // The NULL test is needed because NULL<>1 is not true in SQL, and rows without a flag
        // would drop out. The rowid settles ties between equal Row values, so image positions come
        // out the same on each load.
        db::Statement s = book.prepare(
            QStringLiteral("SELECT %1 FROM Interface WHERE InterfaceCod=?1 AND Kind<20 AND "
                           "(WaitSwfFlag IS NULL OR WaitSwfFlag<>1) ORDER BY [Row], rowid")
                .arg(QLatin1String(kRowColumns)));
        s.bind(1, interfaceCod);
        while (s.next())
            t.rows.push_back(readRow(s));
    }
    return t;
}

// Works in two passes: each item is first bounded alone, then the pictures and movies are scaled
// together if their sum is still too large.
void fitToPixelBudgets(TemplateData &data, std::int64_t perPicture, std::int64_t total)
{
    auto fit = [](TemplateRow &r, std::int64_t budget) {
        const QSize bounded = ui::withinPixelBudget(QSize(r.Width, r.Height), budget);
        r.Width = bounded.width();
        r.Height = bounded.height();
    };
    // What holds pixels of its own: pictures (every look of a button too) and movies.
    std::vector<TemplateRow *> pictures;
    // The list holds pointers into data itself, which stay valid because neither container grows
    // or shrinks in this function.
    for (TemplateRow &r : data.rows)
        if (r.Kind >= KindPicture && r.Kind <= KindVolumeBar)
            pictures.push_back(&r);
    for (const int kind : {int(KindSideStrip), int(KindSideFlash)})
        if (auto &r = data.windowRows[std::size_t(kind - KindWindow)])
            pictures.push_back(&*r);
    // The window and the reading area are bounded one by one but stay out of the sum, so they use
    // up nothing of the total.
    for (const int kind : {int(KindWindow), int(KindPanelMain)})
        if (auto &r = data.windowRows[std::size_t(kind - KindWindow)])
            fit(*r, perPicture);

    std::int64_t sum = 0;
    for (TemplateRow *r : pictures) {
        fit(*r, perPicture);
        // Widened before multiplying, since a product such as 65536 x 65536 would overflow an int.
        sum += std::int64_t(r->Width) * r->Height;
    }
    // A total of 0 or less means no joint limit; the bound for each picture has been applied by
    // then.
    if (sum <= total || total <= 0)
        return;
    // Area goes with the square of the factor, hence the root. With a sum of 4,000,000 and a total
    // of 1,000,000 the factor is 0.5, and a 400 x 300 picture becomes 200 x 150, a quarter of its
    // pixels.
    const double f = std::sqrt(double(total) / double(sum));
    for (TemplateRow *r : pictures) {
        // A side above 0 never shrinks to nothing: 3 at a factor of 0.1 gives 1. A side of 0 stays
        // 0.
        r->Width = r->Width > 0 ? qMax(1, int(std::floor(r->Width * f))) : 0;
        r->Height = r->Height > 0 ? qMax(1, int(std::floor(r->Height * f))) : 0;
    }
}

bool templateExists(const db::Database &book, int interfaceCod)
{
    // One match in either table is enough, so LIMIT 1 ends the search there. A template with
    // neither a colour row nor a row outside the loading movie counts as absent.
    db::Statement s = book.prepare(QStringLiteral(
        "SELECT 1 FROM Interface WHERE InterfaceCod=?1 AND (WaitSwfFlag IS NULL OR "
        "WaitSwfFlag<>1) UNION ALL SELECT 1 FROM InterfaceOther WHERE InterfaceCod=?1 LIMIT 1"));
    s.bind(1, interfaceCod);
    return s.next();
}

std::optional<int> nextTemplateCod(const db::Database &book, int language, int active)
{
    // Runs the same query with or without the lower bound. For codes 2, 5 and 9, an active 5 gives
    // 9; an active 9 finds nothing above it, and the second run gives 2.
    auto smallest = [&](bool above) -> std::optional<int> {
        db::Statement s = book.prepare(
            QStringLiteral(
                "SELECT Min(Interface.InterfaceCod) AS InterfaceCod FROM Interface INNER JOIN "
                "LangInterface ON Interface.InterfaceCod=LangInterface.InterfaceCod "
                "WHERE LangInterface.LangCod=?1%1")
                .arg(above ? QStringLiteral(" AND Interface.InterfaceCod>?2") : QString()));
        s.bind(1, language);
        // The second parameter is in the SQL only when the lower bound is.
        if (above)
            s.bind(2, active);
        // Min() without GROUP BY yields one row even when nothing matches, holding NULL, so next()
        // alone cannot tell that the language has no template.
        if (s.next() && !s.isNull(0))
            return int(s.integer(u"InterfaceCod"));
        return std::nullopt;
    };
    if (auto above = smallest(true))
        return above;
    return smallest(false);
}

QString templateFilePath(const QString &appDir, const QString &storedReference)
{
    const QString found = files::resolveFileInside(appDir, storedReference);
    if (!found.isEmpty())
        return found;
    // What was looked for, for the error; never a file that exists outside the folder.
    const QString joined = files::joinPath(appDir, storedReference.trimmed());
    // An empty result tells the caller that something exists at that path but was not accepted as
    // lying inside the folder.
    return QFileInfo::exists(joined) ? QString() : joined;
}

// Position 0, the mark of an empty slot, gives null because planned positions start at 1. The
// pointer leads into images and is good only until that vector changes.
const PlannedImage *TemplatePlan::image(int position) const
{
    for (const PlannedImage &i : images)
        if (i.position == position)
            return &i;
    return nullptr;
}

TemplatePlan planTemplate(const std::vector<TemplateRow> &rows)
{
    TemplatePlan plan;
    int nextImage = 1;
    // Only records the message. The caller must leave the case itself, and later rows are still
    // tried.
    auto refuse = [&](const TemplateRow &r, const char *table, int bound) {
        plan.refused << QStringLiteral("template %1: row %2 (kind %3) left out: the template "
                                       "has more than %4 %5")
                            .arg(r.InterfaceCod)
                            .arg(r.Row)
                            .arg(r.Kind)
                            .arg(bound)
                            .arg(QLatin1String(table));
    };
    for (int index = 0; index < int(rows.size()); ++index) {
        const TemplateRow &r = rows[std::size_t(index)];
        switch (r.Kind) {
        case KindFlash: {
            if (int(plan.flashes.size()) >= kMaxTemplateFlashes) {
                refuse(r, "movies", kMaxTemplateFlashes);
                break;
            }
            plan.flashes.push_back({int(plan.flashes.size()) + 1, index});
            break;
        }
        case KindPicture:
        case KindButtonLook:
        case KindPositionThumb:
        case KindPositionBar:
        case KindVolumeThumb:
        case KindVolumeBar: {
            // The range check guards the index into commandSlots; a button row outside it is
            // planned as a plain picture.
            const bool command =
                r.Kind == KindButtonLook && r.CommandIndex >= 0 && r.CommandIndex < kCommandCount;
            // States other than 0..3 fill no slot; the picture stays where the row puts
            // it, visible, like any other picture.
            const bool button = command && r.CommandIndexState == LookNormal;
            const bool look = command && r.CommandIndexState >= LookUnavailable &&
                              r.CommandIndexState <= LookPressed;
            const int needed = button ? 2 : 1;
            // With nextImage at 800, a button needs 800 and 801 and is refused, while a later row
            // needing one image can still take 800.
            if (nextImage + needed - 1 > kMaxTemplateImages) {
                refuse(r, "images", kMaxTemplateImages);
                break;
            }
            PlannedImage img;
            img.position = nextImage++;
            img.rowIndex = index;
            switch (r.Kind) {
            case KindPositionThumb:
                img.role = ImageRole::PositionThumb;
                // A later row of the same kind replaces this number, so the last one counts,
                // unlike the window rows, where the first does. Both images stay in the plan.
                plan.positionThumb = img.position;
                break;
            case KindPositionBar:
                img.role = ImageRole::PositionBar;
                plan.positionBar = img.position;
                break;
            case KindVolumeThumb:
                img.role = ImageRole::VolumeThumb;
                plan.volumeThumb = img.position;
                break;
            case KindVolumeBar:
                img.role = ImageRole::VolumeBar;
                plan.volumeBar = img.position;
                break;
            default:
                break;
            }
            // One normal-state row makes two images. With nextImage at 7, the visible button gets
            // 7 and goes to slot 4, and its hidden copy gets 8 and goes to slot 0. Both point to
            // the same row.
            if (button) {
                img.role = ImageRole::CommandButton;
                img.command = r.CommandIndex;
                img.state = LookButton;
                plan.commandSlots[std::size_t(r.CommandIndex)][LookButton] = img.position;
                plan.images.push_back(img);
                PlannedImage copy;
                copy.position = nextImage++;
                copy.rowIndex = index;
                copy.role = ImageRole::CommandNormal;
                copy.command = r.CommandIndex;
                copy.state = LookNormal;
                copy.visible = false;
                plan.commandSlots[std::size_t(r.CommandIndex)][LookNormal] = copy.position;
                plan.images.push_back(copy);
                // Leaves the outer switch, as the button is already in the list and the push below
                // would add it twice.
                break;
            }
            if (look) {
                img.role = ImageRole::CommandLook;
                img.command = r.CommandIndex;
                img.state = r.CommandIndexState;
                img.visible = false;
                // The stored state serves directly as the slot index; the test for look has
                // limited it to 1..3.
                plan.commandSlots[std::size_t(r.CommandIndex)][std::size_t(r.CommandIndexState)] =
                    img.position;
            }
            plan.images.push_back(img);
            break;
        }
        default:
            break; // kinds 7..19 create nothing
        }
    }
    return plan;
}

} // namespace vd::reader::skin
