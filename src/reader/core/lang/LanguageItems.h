#pragma once

#include <QString>
#include <array>
#include <vector>

namespace vd::db {
class Database;
}

namespace vd::reader {

// The interface texts of the current language: ItemValue of its LanguageItems rows,
// trimmed, by position in ascending ItemNo order (position k holds the k-th row, whatever
// its ItemNo). Positions a language does not fill keep the text of the language loaded
// before; empty before the first load.
class LanguageItems
{
public:
    static constexpr int kMaxItems = 100;

    enum class LoadResult { Loaded, NoRows, ReadFailed };
    // Reads the items of `language`. NoRows changes nothing but ItemCount (0); ReadFailed
    // keeps what was read before the failure, with the reason in `error`.
    LoadResult load(const db::Database &book, int language, QString *error = nullptr);

    // The text at position 1..100; empty outside.
    QString item(int position) const;
    void setItem(int position, const QString &text);

    std::array<QString, kMaxItems + 1> ItemTexts; // position 0 unused
    int ItemCount = 0;
    QString CurrentProjectNam;

    // The three texts of the result count, from item 5: prefix "#" middle "*" suffix;
    // the middle loses its last character (the space before "*").
    void computeResultCountTexts();
    QString ResultCountPrefix, ResultCountMiddle, ResultCountSuffix;
    // The result line before any search: prefix "0" middle "0" suffix.
    QString zeroResultCountText() const;

    // Messages after adding a favourite, an excerpt and a note.
    QString favoriteAddedMessage() const { return item(6); }
    QString excerptAddedMessage() const { return item(7); }
    QString noteAddedMessage() const { return item(38); }
};

// Where an item's text goes.
enum class TargetKind {
    Text,          // the control's text: a label, button, check or option button, menu item
    TabCaption,    // the caption of a side-panel tab, named by its page
    ColumnTitle,   // the title of a grid column (columns count from 1)
    WindowCaption, // the window's own caption
    Hint,          // the control's hint (tooltip)
    ResultCount,   // the result line: prefix "0" middle "0" suffix
};

struct LanguageTarget
{
    int item;
    const char *window;  // "frmTree" for the main window, else the window's name
    const char *control; // objectName of the control; nullptr for the window itself
    TargetKind kind;
    int column = 0; // for ColumnTitle
};

// Every place that takes a language item, main window and secondary windows alike.
const std::vector<LanguageTarget> &languageTargets();

// The windows that take language items, in the order they are applied for an empty name.
const std::vector<const char *> &languageWindowNames();

} // namespace vd::reader
