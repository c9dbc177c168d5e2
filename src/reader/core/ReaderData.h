#pragma once

#include "reader/core/AppRecord.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace vd::db {
class Database;
}

namespace vd::reader {

// The font table of the book database: up to 201 rows of seven trimmed texts and "0",
// and the map from a font code (0..500) to its row.
struct FontTable
{
    static constexpr int kMaxRows = 201;
    static constexpr int kMaxCod = 500;

    std::vector<std::array<QString, 8>> rows;
    std::array<int, kMaxCod + 1> FontRowByCod{};
    QStringList untrimmedNames; // what the three font combo boxes list, in table order

    int FontCount() const { return int(rows.size()); }
    // Face name of a row; empty for a row that does not exist.
    QString faceName(int row) const;
    // Row of a font code; row 0 for a code outside the table's range.
    int rowOfCod(qint64 cod) const;
};

// Reads the Fonts table. Codes outside 0..500 keep their row but get no map entry; rows
// beyond 201 are ignored. Throws vd::db::DbError when the table cannot be read.
FontTable FillFontArrayFromDataBase(const db::Database &book);

// Reads the first row of App (font codes translated through the font table). A missing
// row leaves every value zero and `loaded` false. Throws vd::db::DbError on failure.
AppRecord SetinitAppRecord(const db::Database &book, const FontTable &fonts);

// The user database's Setting row.
struct UserSetting
{
    bool hasRow = false;
    QString SerialCod;
    int ActiveInterfaceCod = 0;
    int DefaultLangCod = 0;
};
UserSetting readUserSetting(const db::Database &user);

// Writes the language and template in use, in one transaction. A user database whose
// Setting table has no row gets one, so the choice is not lost.
void writeUserSetting(const db::Database &user, int activeInterfaceCod, int defaultLangCod);

// The language argument overrides the stored language; the stored template is then kept
// only when LangInterface lists it for that language, else the language's lowest
// template is taken. Without the argument the stored pair is used unchecked. Throws
// vd::db::DbError when the language has no template at all.
struct LanguageChoice
{
    int DefaultLangCod = 0;
    int ActiveInterfaceCod = 0;
};
LanguageChoice chooseLanguageAndTemplate(const db::Database &book, const UserSetting &stored,
                                         std::optional<int> languageArgument);

} // namespace vd::reader
