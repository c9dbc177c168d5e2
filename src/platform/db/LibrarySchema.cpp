/*
 * Holds the table, column and index definitions of the book and user databases as data, and turns
 * them into SQL. createTables and createIndexes build a database from these lists, while
 * missingBookIndexes compares an existing one with the same index list. The definition lists are
 * built on first use and then shared for the rest of the run. Their order carries meaning: it
 * becomes the column order of new tables, and appColumns depends on the first book table being
 * App.
 */
#include "platform/db/LibrarySchema.h"

#include "platform/db/Sqlite.h"

namespace vd::db {

namespace {
using T = ColumnType;

// The integer columns come in runs that break wherever a text or code column belongs, because the
// order of the pushes becomes the column order of the table and of appColumns.
std::vector<ColumnDef> appColumnDefs()
{
    std::vector<ColumnDef> c;
    c.push_back({"AppName", T::Text});
    c.push_back({"LangCodDefault", T::Integer});
    c.push_back({"TreeBackColor", T::Integer});
    // The loop variable points at string literals, which live for the whole run, so the pointers
    // stay valid after the loop. These 39 names follow three earlier columns and take positions 3
    // to 41, counted from zero.
    for (const char *n :
         {"TreeFontCod",       "DscFontCod",        "DscTitleFontCod",   "DscNumerFontCod",
          "DscPageFontCod",    "SubDscFontCod",     "TreeFontSize",      "DscFontSize",
          "DscTitleFontSize",  "DscNumerFontSize",  "DscPageFontSize",   "SubDscFontSize",
          "TreeFontStyle",     "DscFontStyle",      "DscTitleFontStyle", "DscNumerFontStyle",
          "DscPageFontStyle",  "SubDscFontStyle",   "TreeFontColor",     "DscFontColor",
          "DscTitleFontColor", "DscNumerFontColor", "DscPageFontColor",  "SubDscFontColor",
          "DscBackColor",      "SubDscBackColor",   "BtnFaceColor",      "TabPos",
          "SubDscHide",        "ShowFavorite",      "ShowFish",          "ShowYaddasht",
          "FormBorder",        "FormMaximize",      "FormAlwaysOnTop",   "PanelMainBorder",
          "PanelLeftBorder",   "RichDscBorder",     "RichSubDscBorder"})
        c.push_back({n, T::Integer});
    // Lands at position 42; inserting a name above shifts this column and all that follow.
    c.push_back({"ActiveSoundPath", T::Text});
    c.push_back({"ActiveSoundAuto", T::Integer});
    c.push_back({"LogoFile", T::Text});
    c.push_back({"HomeTreeCod", T::Code});
    for (const char *n :
         {"SrchNoShakhes", "TreeBorder", "LoadNamayeFirst", "TreeParentShow", "BackSrchColor",
          "HeadPanelSrchColor", "PanelSrchColor", "PanelSrchFontColor", "PanelSrch1Show",
          "PanelSrch2Show", "PanelSrch3Show", "PanelSrch4Show", "PanelSrch5Show", "SubDscShow"})
        c.push_back({n, T::Integer});
    // Stored as text although its neighbours are integers, so it cannot simply join either run.
    c.push_back({"LineSpace", T::Text});
    for (const char *n : {"TransparentIcon", "LogoWidth", "LogoHeight", "LogoFullScreen"})
        c.push_back({n, T::Integer});
    return c;
}

// Follows the same scheme as appColumnDefs: runs of integers, with the text columns FilePath and
// Hint kept in their places between them.
std::vector<ColumnDef> interfaceColumnDefs()
{
    std::vector<ColumnDef> c;
    for (const char *n : {"InterfaceCod", "Row"})
        c.push_back({n, T::Integer});
    c.push_back({"FilePath", T::Text});
    for (const char *n : {"Stretch", "AutoSize", "AnchorTop", "AnchorLeft", "AnchorBottom",
                          "AnchorRight", "Width", "Height", "Left", "Top", "Kind", "Transparent",
                          "CommandIndex", "CommandIndexState", "BackOrForward"})
        c.push_back({n, T::Integer});
    c.push_back({"Hint", T::Text});
    for (const char *n :
         {"DeltaTrackW", "DeltaTrackH", "Tile", "BackColor", "ForeColor", "WaitSwfFlag"})
        c.push_back({n, T::Integer});
    return c;
}

// App has to stay the first table, because appColumns reads the front element instead of searching
// by name. The other tables are found by name in the index list, so a table renamed here has to be
// renamed there as well.
std::vector<TableDef> makeBookTables()
{
    return {
        {"App", appColumnDefs()},
        {"BookTree",
         {{"Cod", T::Code},
          {"LevelId", T::Integer},
          {"Name", T::Text},
          {"ParentCod", T::Code},
          {"IconIndex", T::Integer},
          {"IconIndexBaz", T::Integer},
          {"IconIndexPage", T::Integer},
          {"Type", T::Integer},
          {"SortIndex", T::Integer},
          {"LinkCod", T::Code},
          {"LangCod", T::Integer},
          {"BookCod", T::Code},
          {"Dsc", T::Memo},
          {"SubDsc", T::Memo},
          {"SearchKey", T::Text}}},
        {"BookTreeBookName",
         {{"Cod", T::Code},
          {"LevelId", T::Integer},
          {"Nam", T::Text},
          {"Moalef", T::Text},
          {"Type", T::Text},
          {"Lang", T::Text},
          {"BookLevel", T::Text},
          {"NashrYear", T::Text},
          {"Chap", T::Text},
          {"NumPage", T::Text},
          {"Nasher", T::Text},
          {"ChapCity", T::Text},
          {"NumJeld", T::Text}}},
        {"BookTreeFile",
         {{"Cod", T::Code},
          {"LevelId", T::Integer},
          {"FilePath", T::Text},
          {"FileType", T::Integer},
          {"CommandAfter", T::Text}}},
        {"BookTreeAdvanced",
         {{"Cod", T::Code},
          {"SoundPath", T::Text},
          {"AutoPlay", T::Integer},
          {"RepeatPlay", T::Integer},
          {"SmallStretch", T::Integer},
          {"BigStretch", T::Integer},
          {"PanelColor", T::Integer},
          {"AutoMoveTime", T::Integer},
          {"TimeAutoMoveTime", T::Integer},
          {"AutoMoveMedia", T::Integer}}},
        {"TreeIcon", {{"IconIndex", T::Integer}, {"IconPic", T::Picture}}},
        {"Languages",
         {{"LangCod", T::Integer},
          {"LangNam", T::Text},
          {"LangFontCod", T::Integer},
          {"ProjectNam", T::Text},
          {"RightToLeft", T::Integer}}},
        {"LanguageItems",
         {{"LangCod", T::Integer}, {"ItemNo", T::Integer}, {"ItemValue", T::Text}}},
        {"Fonts",
         {{"FontCod", T::Integer},
          {"FontNam", T::Text},
          {"FontSize", T::Text},
          {"FontBold", T::Text},
          {"FontUnderline", T::Text},
          {"FontItalic", T::Text},
          {"FontColor", T::Text}}},
        {"LangInterface", {{"LangCod", T::Integer}, {"InterfaceCod", T::Integer}}},
        {"Interface", interfaceColumnDefs()},
        {"InterfaceOther",
         {{"InterfaceCod", T::Integer},
          {"TreeBackColor", T::Integer},
          {"DscBackColor", T::Integer},
          {"SubDscBackColor", T::Integer},
          {"HeadPanelSrchColor", T::Integer},
          {"BackSrchColor", T::Integer},
          {"PanelSrchColor", T::Integer},
          {"PanelSrchFontColor", T::Integer},
          {"BtnFaceColor", T::Integer}}},
        {"Groups", {{"GroupCod", T::Integer}, {"GroupNam", T::Text}}},
        {"BookTreeGroup", {{"GroupCod", T::Integer}, {"Cod", T::Code}, {"LevelId", T::Integer}}},
        {"Namaye",
         {{"NamayeCod", T::Integer}, {"Cod", T::Code}, {"LevelId", T::Integer}, {"Name", T::Text}}},
        {"Shakhes",
         {{"Cod", T::Code},
          {"LevelId", T::Integer},
          {"Name", T::Text},
          {"NameBefore", T::Text},
          {"NameAfter", T::Text},
          {"Kind", T::Integer}}},
    };
}

// The common start of Favorites, Fish and YadDasht. SerialNo becomes the primary key, so SQLite
// numbers the rows itself when an insert leaves it out. A column added here appears in all three
// tables.
std::vector<ColumnDef> userEntryColumns()
{
    return {{"SerialNo", T::Serial},
            {"Cod", T::Code},
            {"LevelId", T::Integer},
            {"Name", T::Text},
            {"LangCod", T::Integer}};
}

std::vector<TableDef> makeUserTables()
{
    // Each call returns a fresh vector, so the columns appended here do not reach the note list or
    // Favorites.
    std::vector<ColumnDef> fish = userEntryColumns();
    fish.push_back({"FishDsc", T::Memo});
    fish.push_back({"StartPos", T::Integer});
    fish.push_back({"LenFish", T::Integer});
    // Differs from the Fish list in its memo columns: Dsc and DscFish stand where Fish has the
    // single FishDsc. The position and length columns are the same.
    std::vector<ColumnDef> note = userEntryColumns();
    note.push_back({"Dsc", T::Memo});
    note.push_back({"DscFish", T::Memo});
    note.push_back({"StartPos", T::Integer});
    note.push_back({"LenFish", T::Integer});
    return {
        {"Setting",
         {{"SerialCod", T::Text},
          {"ActiveInterfaceCod", T::Integer},
          {"DefaultLangCod", T::Integer},
          {"DscFontCod", T::Integer},
          {"DscTitleFontCod", T::Integer},
          {"SubDscFontCod", T::Integer},
          {"DscFontSize", T::Integer},
          {"DscTitleFontSize", T::Integer},
          {"SubDscFontSize", T::Integer},
          {"DscColor", T::Integer},
          {"SubDscColor", T::Integer},
          {"DefaultColor", T::Integer}}},
        {"Favorites", userEntryColumns()},
        {"Fish", fish},
        {"YadDasht", note},
    };
}
} // namespace

// The index list shared by createIndexes, which builds from it, and missingBookIndexes, which
// checks against it. An entry added here therefore also makes existing libraries without such an
// index count as incomplete, and openBookDatabase then asks the importer for an indexed mirror.
const std::vector<IndexDef> &bookIndexes()
{
    // Each entry gives the index name, the table and the key columns, with further columns to
    // carry along as an optional fourth part. Key order matters: "LangCod,ItemNo" serves a lookup
    // by LangCod alone, but not one by ItemNo alone.
    static const std::vector<IndexDef> indexes = {
        {"BookTreeCod", "BookTree", "Cod"},
        // The database tree reads its columns from this index alone, in tree order.
        {"BookTreeOrder", "BookTree", "LevelId,SortIndex,Cod",
         "LangCod,ParentCod,Name,IconIndex,IconIndexBaz,IconIndexPage,Type,LinkCod"},
        {"BookTreeAdvancedCod", "BookTreeAdvanced", "Cod"},
        {"BookTreeFileCod", "BookTreeFile", "Cod"},
        {"BookTreeBookNameCod", "BookTreeBookName", "Cod"},
        {"TreeIconIndex", "TreeIcon", "IconIndex"},
        {"LanguagesLangCod", "Languages", "LangCod"},
        {"LanguageItemsOrder", "LanguageItems", "LangCod,ItemNo"},
        {"FontsFontCod", "Fonts", "FontCod"},
        {"LangInterfaceLang", "LangInterface", "LangCod,InterfaceCod"},
        {"InterfaceRows", "Interface", "InterfaceCod,Row"},
        {"InterfaceOtherCod", "InterfaceOther", "InterfaceCod"},
        // The searches: pages found through the page they link to, a word's occurrences
        // in one page, and searches limited to groups.
        {"BookTreeLinkCod", "BookTree", "LinkCod"},
        {"ShakhesCod", "Shakhes", "Cod"},
        {"BookTreeGroupCod", "BookTreeGroup", "Cod,GroupCod"},
    };
    return indexes;
}

// Returns a reference to one list made on the first call, which stays valid until the program
// ends; C++ makes that first initialisation safe across threads.
const std::vector<TableDef> &bookTables()
{
    static const std::vector<TableDef> tables = makeBookTables();
    return tables;
}

const std::vector<TableDef> &userTables()
{
    static const std::vector<TableDef> tables = makeUserTables();
    return tables;
}

const QStringList &appColumns()
{
    // Built once from the App definition, so the names cannot drift from the table. The list
    // starts with AppName, LangCodDefault and TreeBackColor.
    static const QStringList names = [] {
        QStringList list;
        for (const ColumnDef &c : bookTables().front().columns)
            list << QString::fromLatin1(c.name);
        return list;
    }();
    return names;
}

// Gives the text that follows a column's name in CREATE TABLE, which for Serial includes a
// constraint and not just a type.
QString sqliteType(ColumnType type)
{
    switch (type) {
    case T::Integer:
        return QStringLiteral("INTEGER");
    case T::Picture:
        return QStringLiteral("BLOB");
    case T::Serial:
        // AUTOINCREMENT keeps SQLite from giving the number of a deleted row to a new one. Being a
        // primary key, this type can occur only once in a table.
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    // Codes are kept as text on purpose of comparison by characters: "007" stays as it is, where
    // an INTEGER column would turn it into 7.
    case T::Text:
    case T::Code:
    case T::Memo:
        break;
    }
    return QStringLiteral("TEXT");
}

// Creates only tables that are absent. One that already exists under the name keeps its columns,
// so adding a column to a definition does not upgrade older files.
void createTables(const Database &db, const std::vector<TableDef> &tables)
{
    for (const TableDef &table : tables) {
        QStringList columns;
        // Names are quoted because some, such as Left, are also SQL keywords. TreeIcon, for
        // example, yields "IconIndex" INTEGER, "IconPic" BLOB.
        for (const ColumnDef &c : table.columns)
            columns << QStringLiteral("\"%1\" %2").arg(QLatin1String(c.name), sqliteType(c.type));
        db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)")
                       .arg(QLatin1String(table.name), columns.join(QStringLiteral(", "))));
    }
}

namespace {

// Splits at bare commas without trimming, so the lists in bookIndexes must not contain spaces:
// "LevelId, Cod" would give a second column named " Cod".
QStringList keyColumns(const IndexDef &index)
{
    return QString::fromLatin1(index.columns).split(QLatin1Char(','));
}

// The key columns of every index of a table, lower-cased for comparison.
std::vector<QStringList> indexKeysOf(const Database &db, const QString &table)
{
    std::vector<QStringList> keys;
    Statement list = db.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?1)"));
    list.bind(1, table);
    while (list.next()) {
        // Sorted by position within the index, since the comparison in missingBookIndexes depends
        // on which columns lead.
        Statement info =
            db.prepare(QStringLiteral("SELECT name FROM pragma_index_info(?1) ORDER BY seqno"));
        info.bind(1, list.rawText(u"name"));
        QStringList columns;
        // SQLite ignores the case of column names, so an index another tool made on "COD" has to
        // match one wanted on "Cod".
        while (info.next())
            columns << info.rawText(u"name").toLower();
        keys.push_back(columns);
    }
    return keys;
}

} // namespace

// Can be run again on the same database, because existing index names are skipped. The test is by
// name alone: an index of that name on other columns is kept as it is.
void createIndexes(const Database &db, const std::vector<IndexDef> &indexes)
{
    for (const IndexDef &index : indexes) {
        // A table that a converter left out has nothing to look up.
        if (!db.hasTable(QLatin1String(index.table)))
            continue;
        QStringList columns;
        // Carried columns go after the keys, so they leave the sort order by key unchanged.
        // BookTreeOrder gets three keys and eight more columns, eleven in all, and a query that
        // needs only these can be answered without reading the table.
        QStringList all = keyColumns(index);
        if (index.covering)
            all << QString::fromLatin1(index.covering).split(QLatin1Char(','));
        for (const QString &c : all)
            columns << QStringLiteral("\"%1\"").arg(c);
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1\" ON \"%2\" (%3)")
                       .arg(QLatin1String(index.name), QLatin1String(index.table),
                            columns.join(QLatin1Char(','))));
    }
}

// Returns the wanted indexes that no existing index can stand in for, in the order of bookIndexes;
// an empty result means nothing has to be built. Index names play no part, and the carried columns
// are not compared, so an index on LevelId, SortIndex and Cod alone counts as BookTreeOrder.
std::vector<IndexDef> missingBookIndexes(const Database &db)
{
    std::vector<IndexDef> missing;
    for (const IndexDef &index : bookIndexes()) {
        const QString table = QLatin1String(index.table);
        QStringList wanted;
        for (const QString &c : keyColumns(index))
            wanted << c.toLower();
        // Matches the skip in createIndexes. Otherwise a library without this table would be
        // reported as incomplete every time, for an index that cannot be built.
        if (!db.hasTable(table))
            continue; // nothing to scan
        // For a wanted key of Cod, an index on Cod and GroupCod serves, but one on GroupCod and
        // Cod does not. An index with fewer columns than the key gives a shorter list and so never
        // matches.
        bool found = false;
        // An index whose leading columns are the wanted key serves as well.
        for (const QStringList &have : indexKeysOf(db, table))
            if (have.mid(0, wanted.size()) == wanted)
                found = true;
        if (!found)
            missing.push_back(index);
    }
    return missing;
}

} // namespace vd::db
