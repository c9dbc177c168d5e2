#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vd::db {
class Database;
}

namespace vd::reader::search {

// Persian keyboards type yeh U+06CC and keheh U+06A9; texts that went through code page
// 1256 hold Arabic yeh U+064A and kaf U+0643. Searching compares both sides with the
// Arabic letters turned into the Persian ones, so either spelling finds both, and with
// every letter in Unicode's simple (one-to-one) case folding, so that "NAÏVE" finds
// "naïve" as the Access engine did for every letter. Each character keeps its length in
// UTF-16 (no simple folding crosses the 65,536 boundary), so positions found in a folded
// text are positions in the original, and "_" still stands for one character; in UTF-8 a
// few letters change their length (the Kelvin sign becomes "k").
QString foldLetters(QString text);
void foldLettersInPlace(QString &text);
// The same on UTF-8 text (what SQLite hands over). A byte that starts no valid sequence is
// kept as it is.
QByteArray foldUtf8(QByteArray text);
// False when folding changes nothing in the `size` bytes at `text`; else true, with the
// folded text in `folded`.
bool foldUtf8Into(const char *text, qsizetype size, QByteArray &folded);

// Whether folding the page text can change what a search for `folded` (a search text
// already folded) finds: true when it holds a letter that another letter folds to, other
// than an ASCII capital (LIKE and NOCASE ignore ASCII case by themselves), e.g. Persian
// yeh (Arabic yeh folds to it), "ï" (from "Ï") or "k" (from the Kelvin sign). When false,
// the folded text compared with the page text as it is finds exactly the same rows.
bool foldingCanChange(const QString &folded);

// The letters that fold to `c` other than `c` itself, ASCII capitals among them (empty for
// most characters).
QList<char32_t> letterPreimages(char32_t c);

// The GLOB pattern that finds on the page text as it is exactly the texts whose folded
// form matches the LIKE pattern `folded` (itself folded): "%" and "_" become "*" and "?",
// each letter a class of every letter that folds to it (with its ASCII capital), and
// GLOB's own marks stand for themselves.
QString globOfFoldedLike(const QString &folded);

// The LIKE pattern `folded` with every letter for which foldingCanChange holds replaced by
// "_": it finds on the page text as it is every text the folded comparison finds (and
// perhaps more), so it serves as a fast first test before the exact one.
QString likeWithFoldedLettersAsAny(const QString &folded);

// The LIKE patterns that between them find on the page text as it is exactly the texts
// whose folded form matches the LIKE pattern `folded`: each letter for which
// foldingCanChange holds spelled each way that folds to it (ASCII capitals left to LIKE).
// Empty when that takes more than `limit` patterns.
QStringList likeSpellingsOfFolded(const QString &folded, int limit);

// The SQL function the search statements apply to both sides of a comparison.
inline constexpr const char *kFoldFunction = "vd_fold";

// Registers vd_fold(text) on a connection: the text folded as above, except that ASCII
// capitals stay (the statements compare its results only with LIKE and COLLATE NOCASE,
// which ignore their case); NULL stays NULL, numbers and blobs are folded as their text.
void registerFoldFunction(const db::Database &db);

} // namespace vd::reader::search
