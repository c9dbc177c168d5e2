/*
 * Turns the Arabic yeh and kaf into the Persian letters, on QStrings through persianLetters and on
 * raw UTF-8 through foldUtf8, and offers the byte version to SQL. registerFoldFunction hands
 * SQLite the callback foldFunction, which scans its argument first and copies it only when a
 * letter has to change. A connection needs the registration before a statement that names the
 * function is prepared on it.
 */
#include "reader/search/LetterFolding.h"

#include "platform/db/Sqlite.h"
#include "platform/text/PersianLetters.h"

#include <sqlite3.h>

#include <cstring>

namespace vd::reader::search {

namespace {

void foldFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is asked for before its size: sqlite3_value_text may convert the value to UTF-8,
    // and the size must be that of the converted bytes.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // Most texts hold neither letter: hand the value back without a copy.
    bool needed = false;
    for (int i = 0; i + 1 < size; ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (lead == 0xD9 && (next == 0x8A || next == 0x83)) {
            needed = true;
            break;
        }
    }
    if (!needed) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    char *copy = static_cast<char *>(sqlite3_malloc(size > 0 ? size : 1));
    if (!copy) {
        sqlite3_result_error_nomem(context);
        return;
    }
    std::memcpy(copy, text, size_t(size));
    foldUtf8(copy, size);
    // SQLite takes over the copy and releases it with sqlite3_free, which is why it comes from
    // sqlite3_malloc.
    sqlite3_result_text(context, copy, size, sqlite3_free);
}

} // namespace

void foldLettersInPlace(QString &text)
{
    text = text::persianLetters(std::move(text));
}

QString foldLetters(QString text)
{
    return text::persianLetters(std::move(text));
}

void foldUtf8(char *bytes, qsizetype size)
{
    // U+064A = D9 8A -> U+06CC = DB 8C; U+0643 = D9 83 -> U+06A9 = DA A9.
    for (qsizetype i = 0; i + 1 < size; ++i) {
        // In UTF-8, D9 occurs only as the first byte of a two-byte letter, so a match cannot start
        // inside another character.
        if (static_cast<unsigned char>(bytes[i]) != 0xD9)
            continue;
        const auto next = static_cast<unsigned char>(bytes[i + 1]);
        if (next == 0x8A) {
            bytes[i] = char(0xDB);
            bytes[i + 1] = char(0x8C);
            ++i;
        } else if (next == 0x83) {
            bytes[i] = char(0xDA);
            bytes[i + 1] = char(0xA9);
            ++i;
        }
    }
}

void registerFoldFunction(const db::Database &db)
{
    const int rc = sqlite3_create_function_v2(db.handle(), kFoldFunction, 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                              nullptr, foldFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw db::DbError(
            QStringLiteral("cannot register %1: %2")
                .arg(QLatin1String(kFoldFunction), QString::fromUtf8(sqlite3_errmsg(db.handle()))));
}

} // namespace vd::reader::search
