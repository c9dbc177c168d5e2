/*
 * Reads one language's interface texts from the book database into numbered positions, and lists
 * which control of which window takes each position. load fills the texts and their count, item
 * and setItem reach them with a range check, and computeResultCountTexts cuts item 5 into three
 * pieces that zeroResultCountText joins again. Neither load nor setItem refreshes those pieces, so
 * computeResultCountTexts has to run again whenever item 5 changes. The two tables at the end are
 * fixed data and do not depend on the loaded language.
 */
#include "reader/core/lang/LanguageItems.h"

#include "platform/db/Sqlite.h"

namespace vd::reader {

LanguageItems::LoadResult LanguageItems::load(const db::Database &book, int language,
                                              QString *error)
{
    // Reset before the query, so a failure in prepare also leaves a count of 0. ItemTexts is not
    // cleared, which is why older texts can remain beyond the count.
    ItemCount = 0;
    try {
        // The joins are inner ones: a language whose LangFontCod has no row in Fonts yields
        // nothing, just like one without items. The sort decides the positions: ItemNo 1, 2, 4
        // land at 1, 2, 3, so a missing number shifts all later texts down by one against
        // languageTargets.
        db::Statement rows = book.prepare(QStringLiteral(
            "select Languages.LangCod,LangNam,LangFontCod,FontNam,ProjectNam,RightToLeft,"
            "ItemNo,ItemValue from Languages,Fonts,LanguageItems "
            "WHERE LanguageItems.LangCod=Languages.LangCod AND "
            "Languages.LangFontCod=Fonts.FontCod AND Languages.LangCod=:lang "
            "Order By ItemNo"));
        rows.bind(":lang", language);
        bool first = true;
        while (rows.next()) {
            // The product name is taken from the first row only, so a language without rows leaves
            // the previous name in place.
            if (first) {
                CurrentProjectNam = rows.text(u"ProjectNam");
                first = false;
            }
            // Rows beyond the hundredth have no position.
            if (ItemCount < kMaxItems)
                ItemTexts[size_t(++ItemCount)] = rows.text(u"ItemValue");
        }
        // Still true here means the loop never ran.
        return first ? LoadResult::NoRows : LoadResult::Loaded;
    } catch (const db::DbError &e) {
        // The caller may pass no error string. Texts stored before the failure stay, and ItemCount
        // tells how many of them are new.
        if (error)
            *error = e.message();
        return LoadResult::ReadFailed;
    }
}

QString LanguageItems::item(int position) const
{
    return position >= 1 && position <= kMaxItems ? ItemTexts[size_t(position)] : QString();
}

// Leaves ItemCount alone, so a text set beyond the count is returned by item but missed by loops
// that stop at ItemCount.
void LanguageItems::setItem(int position, const QString &text)
{
    if (position >= 1 && position <= kMaxItems)
        ItemTexts[size_t(position)] = text;
}

namespace {
// Copy(text, index, count) with 1-based index as the texts were written for: an index
// below 1 counts from the start, a count below 1 gives nothing.
QString copyOf(const QString &text, qsizetype index, qsizetype count)
{
    if (index < 1)
        index = 1;
    if (count < 1 || index > text.size())
        return {};
    // mid stops at the end of the text, so a count that is too large simply means the rest of it.
    return text.mid(index - 1, count);
}
} // namespace

// With "Found # in * titles", p is 7 and q is 12: the prefix is "Found ", the middle is 3
// characters from position 8, " in", and the suffix is " titles". With neither marker, p and q are
// 0, so prefix and middle are empty and the suffix is the whole text.
void LanguageItems::computeResultCountTexts()
{
    const QString s = item(5);
    const qsizetype p = s.indexOf(QLatin1Char('#')) + 1; // 0 when absent
    const qsizetype q = s.indexOf(QLatin1Char('*')) + 1;
    ResultCountPrefix = copyOf(s, 1, p - 1);
    // A "*" standing before the "#", or directly after it, makes this count less than 1, and
    // copyOf then returns an empty middle.
    ResultCountMiddle = copyOf(s, p + 1, q - p - 2);
    ResultCountSuffix = copyOf(s, q + 1, s.size());
}

// Uses the pieces as last computed; before computeResultCountTexts has run they are empty and the
// result is just "00".
QString LanguageItems::zeroResultCountText() const
{
    return ResultCountPrefix + QLatin1Char('0') + ResultCountMiddle + QLatin1Char('0') +
           ResultCountSuffix;
}

const std::vector<const char *> &languageWindowNames()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. Each window used in languageTargets has its name here; a target for a new window
    // needs an entry in both.
    static const std::vector<const char *> names = {"frmTree",     "frmSrchResult", "frmFavorite",
                                                    "frmFish",     "frmYaddasht",   "frmWordEditor",
                                                    "frmProgress", "frmListItem",   "frmShajare"};
    return names;
}

const std::vector<LanguageTarget> &languageTargets()
{
    using K = TargetKind;
    // The first number is a position in ItemTexts, not an ItemNo. One position may serve several
    // places: 17 titles a column in seven grids. Positions 6, 7 and 38 have no row because they
    // are messages read through their own accessors. A row with a null control is a window
    // caption.
    static const std::vector<LanguageTarget> targets = {
        {1, "frmTree", "TabSheetIndex", K::TabCaption},
        {2, "frmTree", "TabSheetContent", K::TabCaption},
        {3, "frmTree", "TabSheetSearch", K::TabCaption},
        {4, "frmTree", "lblBegin", K::Text},
        {5, "frmSrchResult", "lblSrchResult", K::ResultCount},
        {8, "frmTree", "lblSrchOnvan", K::Text},
        {9, "frmTree", "lblPanelSrch1", K::Text},
        {10, "frmTree", "lblPanelSrch2", K::Text},
        {11, "frmTree", "optSrchRishe", K::Text},
        {12, "frmTree", "optSrchPish", K::Text},
        {13, "frmTree", "optSrchPas", K::Text},
        {14, "frmTree", "optSrchDaghigh", K::Text},
        {15, "frmSrchResult", "lblSrchOnvan", K::Text},
        {15, "frmSrchResult", nullptr, K::WindowCaption},
        {16, "frmSrchResult", "DBGrid1", K::ColumnTitle, 1},
        {17, "frmTree", "GridFavorite", K::ColumnTitle, 1},
        {17, "frmTree", "GridFish", K::ColumnTitle, 1},
        {17, "frmTree", "GridYaddasht", K::ColumnTitle, 1},
        {17, "frmSrchResult", "DBGrid1", K::ColumnTitle, 2},
        {17, "frmFavorite", "DBGrid1", K::ColumnTitle, 1},
        {17, "frmFish", "DBGrid1", K::ColumnTitle, 1},
        {17, "frmYaddasht", "DBGrid1", K::ColumnTitle, 1},
        {18, "frmSrchResult", "DBGrid1", K::ColumnTitle, 3},
        {18, "frmSrchResult", "DBGrid2", K::ColumnTitle, 1},
        {19, "frmSrchResult", "DBGrid1", K::ColumnTitle, 4},
        {19, "frmTree", "lblTedad", K::Text},
        {20, "frmSrchResult", "DBGrid2", K::ColumnTitle, 2},
        {21, "frmSrchResult", "cmdShowPage", K::Text},
        {22, "frmTree", "lblPanelSrch3", K::Text},
        {23, "frmTree", "chkSrchColor", K::Text},
        {24, "frmTree", "lblcolorOnvan", K::Text},
        {25, "frmTree", "lblPanelSrch4", K::Text},
        {25, "frmTree", "chkCategory", K::Text},
        {26, "frmTree", "lblPanelSrch5", K::Text},
        {26, "frmTree", "chkDomain", K::Text},
        {27, "frmTree", "cmdInsFish", K::Text},
        {27, "frmTree", "cmdInsFishTabsheet", K::Text},
        {28, "frmTree", "cmdInsFavorite", K::Text},
        {28, "frmTree", "cmdInsFavoriteTabsheet", K::Text},
        {29, "frmTree", "cmdInsYaddasht", K::Text},
        {29, "frmTree", "cmdInsYaddashtTabsheet", K::Text},
        {29, "frmWordEditor", nullptr, K::WindowCaption},
        {30, "frmTree", "TabSheetYaddasht", K::TabCaption},
        {30, "frmYaddasht", "lblSrchResult", K::Text},
        {30, "frmYaddasht", nullptr, K::WindowCaption},
        {31, "frmTree", "TabSheetFish", K::TabCaption},
        {31, "frmFish", "lblSrchResult", K::Text},
        {31, "frmFish", nullptr, K::WindowCaption},
        {32, "frmTree", "TabSheetFavorite", K::TabCaption},
        {32, "frmFavorite", "lblSrchResult", K::Text},
        {32, "frmFavorite", nullptr, K::WindowCaption},
        {33, "frmTree", "chkYaddashtOn", K::Text},
        {34, "frmTree", "cmdDeleteFavorite", K::Text},
        {34, "frmTree", "cmdDeleteFish", K::Text},
        {34, "frmTree", "cmdDeleteYaddasht", K::Text},
        {34, "frmFavorite", "cmdDelete", K::Text},
        {34, "frmFish", "cmdDelete", K::Text},
        {34, "frmYaddasht", "cmdDelete", K::Text},
        {35, "frmTree", "GridFish", K::ColumnTitle, 2},
        {35, "frmFish", "DBGrid1", K::ColumnTitle, 2},
        {36, "frmTree", "GridYaddasht", K::ColumnTitle, 3},
        {36, "frmYaddasht", "DBGrid1", K::ColumnTitle, 3},
        {37, "frmTree", "GridYaddasht", K::ColumnTitle, 2},
        {37, "frmYaddasht", "DBGrid1", K::ColumnTitle, 2},
        {39, "frmTree", "cmdOk", K::Text},
        {39, "frmWordEditor", "cmdOk", K::Hint},
        {39, "frmListItem", "cmdOk", K::Text},
        {40, "frmTree", "cmdCancel", K::Text},
        {40, "frmWordEditor", "cmdCancel", K::Hint},
        {40, "frmListItem", "cmdCancel", K::Text},
        {41, "frmTree", "chkSrchNamaye", K::Text},
        {42, "frmTree", "chkSrchDsc", K::Text},
        {43, "frmTree", "chkSrchSubDsc", K::Text},
        {44, "frmTree", "cmdNamayeNext", K::Text},
        {45, "frmTree", "cmdNamayeSrchPrev", K::Text},
        {46, "frmTree", "lblDscFont", K::Text},
        {47, "frmTree", "lblDscTitleFont", K::Text},
        {48, "frmTree", "lblSubDscFont", K::Text},
        {49, "frmTree", "lblDscBack", K::Text},
        {50, "frmTree", "lblSubDscBack", K::Text},
        {51, "frmTree", "TabSheetUtil", K::TabCaption},
        {52, "frmTree", "lblGroup", K::Text},
        {53, "frmTree", "lblDefault", K::Text},
        {54, "frmProgress", "lblOnvan", K::Text},
        {55, "frmTree", "cmdshajare", K::Text},
        {55, "frmShajare", nullptr, K::WindowCaption},
    };
    return targets;
}

} // namespace vd::reader
