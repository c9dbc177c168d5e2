#pragma once

#include <QString>

namespace vd::db {
class Database;
}

namespace vd::reader::search {

// Persian keyboards type yeh U+06CC and keheh U+06A9; texts that went through code page
// 1256 hold Arabic yeh U+064A and kaf U+0643. Searching compares both sides with the
// Arabic letters turned into the Persian ones, so either spelling finds both. Each
// letter keeps its length (one UTF-16 unit, two UTF-8 bytes), so positions found in a
// folded text are positions in the original.
QString foldLetters(QString text);
void foldLettersInPlace(QString &text);
// The same on UTF-8 bytes, in place.
void foldUtf8(char *bytes, qsizetype size);

// The SQL function the search statements apply to both sides of a comparison.
inline constexpr const char *kFoldFunction = "vd_fold";

// Registers vd_fold(text) on a connection: the text folded as above; NULL stays NULL,
// numbers and blobs are folded as their text.
void registerFoldFunction(const db::Database &db);

} // namespace vd::reader::search
