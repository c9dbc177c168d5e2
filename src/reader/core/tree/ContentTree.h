#pragma once

#include "controls/tree/TLumoTreeModel.h"
#include "controls/tree/TLumoTreeNode.h"
#include "controls/tree/TreeNodeArrays.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QVector>
#include <array>
#include <optional>
#include <vector>

namespace vd::db {
class Database;
}

namespace vd::reader {

class EventPump;

using controls::ItemHandle;
using controls::TLumoTreeModel;
using controls::TLumoTreeNode;
using controls::TreeNodeArrays;

// One row of the tree built from the database, in build order.
struct TreeRecord
{
    controls::TLumoTreeNode ItemHandle; // level-1 nodes only
    int LevelId = 0;
    int IconIndex = 0;
    int IconIndexBaz = 0;
    int IconIndexPage = 0;
};

// The navigation history: handles of visited nodes at positions 1..10,000. Entries above
// the top stay until a later Push overwrites them (Forward walks back up through them).
// A full history drops its oldest entry to make room.
class NavigationHistory
{
public:
    static constexpr int kSize = 10000;

    void Push(ItemHandle handle);
    // The entry at the top, which is then lowered by one; none when empty.
    ItemHandle Pop();
    // The entry just above the top; none when there is none.
    ItemHandle above() const;
    void raiseTop() { HistoryTop = qMin(HistoryTop + 1, kSize); }
    ItemHandle at(int position) const
    {
        return position >= 1 && position <= kSize ? m_stack[size_t(position)] : ItemHandle{};
    }
    void clear();

    int HistoryTop = 0;

private:
    std::array<ItemHandle, kSize + 1> m_stack{}; // position 0 unused
};

// The content tree's tables: the code map, the icon map and pictures, the records of the
// database build, the history and the child titles of one node.
class ContentTreeStore
{
public:
    static constexpr int kMaxCod = 2000000;
    static constexpr int kMaxTreeRecords = 300001;
    static constexpr int kIconCount = 256;
    static constexpr int kMaxChildTitles = 1000;
    static constexpr int kIconSize = 20;

    ContentTreeStore();

    // CodMap: the handle of the node with each code 0..2,000,000, written by every build
    // and never cleared (a handle of an earlier build names no node). It holds entries up
    // to the highest code written so far; a code above them has no node.
    std::vector<ItemHandle> CodMap;
    void setCod(qint64 cod, ItemHandle handle);
    ItemHandle handleOfCod(qint64 cod) const;
    // The code of a node's code text; none when it is not a number in 0..2,000,000.
    static std::optional<qint64> parseCod(QStringView text);

    // Tree icon number 0..255 -> position of its picture in ImageListTreeIcon.
    std::array<int, kIconCount> IconImageIndex{};
    // Picture position of an icon number; -1 (no picture) for a number outside 0..255.
    int iconPosition(qint64 iconNumber) const;
    QVector<QPixmap> ImageListTreeIcon;
    QVector<QColor> IconTransparentColor; // per picture: the colour of its top-left pixel

    std::vector<TreeRecord> TreeRecords; // grows as needed, at most 300,001
    int TreeNodeCount = 0;
    void setTreeRecord(int k, const TreeRecord &record);

    NavigationHistory History;

    std::array<QString, kMaxChildTitles> ChildTitles;
    int ChildCount = 0;

    QString TreeXmlFile; // the tree file of the last file build
};

// The tree file of a language: AppDir\Data\<language>.XML.
QString treeXmlFilePath(const QString &appDir, int language);

// Builds the nodes of the tree file (each node's values from its attributes) and writes
// their codes into the code map. Throws TreeFileError for a missing or malformed file,
// a node code that is not a number or lies outside 0..2,000,000, or a malformed number.
TreeNodeArrays XML2Tree(const QString &path, ContentTreeStore &store, EventPump *pump = nullptr);

// Builds the nodes of the BookTree table for a language (99: every language), as the
// language change rebuilds the tree, filling TreeRecords and the code map. Throws
// vd::db::DbError.
struct DatabaseTreeOptions
{
    int DefaultLangCod = 0;
    bool TreeParentShow = false;
};
// The statements of the database build: the root row, the level-1 rows and the deeper
// rows, the last two in the tree order LevelId, SortIndex, Cod (which the book
// database's index gives without a sort). The language filter binds :lang, and is left
// out for language 99.
enum class TreeRows { Root, LevelOne, Deeper };
QString treeStatement(TreeRows rows, int language);

TreeNodeArrays FillTreeFromDataBase(const db::Database &book, const DatabaseTreeOptions &options,
                                    ContentTreeStore &store, EventPump *pump = nullptr);

// Reads the tree icons of TreeIcon into ImageListTreeIcon and IconImageIndex: each
// picture cut or extended to 20 x 20 (not scaled); with transparentIcon black is the
// transparent colour, otherwise the picture is taken as it is. Throws vd::db::DbError.
void SetinitImageListIconTree(const db::Database &book, bool transparentIcon,
                              ContentTreeStore &store);

// The node that follows in reading order: the first child; for a childless node below
// the top level the next sibling of it or of its nearest ancestor that has one; none for
// a childless top-level node.
TLumoTreeNode nextTarget(const TLumoTreeModel &tree, TLumoTreeNode node);
// The previous sibling, else the parent.
TLumoTreeNode previousTarget(const TLumoTreeModel &tree, TLumoTreeNode node);

// The code text of a number: trimmed and left-padded with "0" to 10 digits.
QString codText(qint64 cod);

} // namespace vd::reader
