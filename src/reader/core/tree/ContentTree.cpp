/*
 * Builds the reader's content tree from one of two sources, the XML tree file or the BookTree
 * table, and keeps the tables that go with it. Both builds add nodes parent first to a
 * TreeNodeArrays and write each usable code with its handle into the store's code map, which the
 * database build also reads back to find parents. Database rows take their pictures through the
 * icon map, so SetinitImageListIconTree has to fill that map before such a build. The visit
 * history and the two reading-order functions work on finished trees.
 */
#include "reader/core/tree/ContentTree.h"

#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"
#include "reader/core/tree/EventPump.h"
#include "reader/core/tree/TreeFile.h"

#include <QBitmap>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace vd::reader {

// ---- NavigationHistory --------------------------------------------------------------------

void NavigationHistory::Push(ItemHandle handle)
{
    // When full, positions 2 to 10,000 move down to 1 to 9,999 and the new handle takes position
    // 10,000, so the top itself stays where it is.
    if (HistoryTop == kSize) {
        // Full: the oldest visit makes room for the newest.
        std::move(m_stack.begin() + 2, m_stack.end(), m_stack.begin() + 1);
        m_stack[kSize] = handle;
        return;
    }
    // Raising the top before the write puts the first visit at position 1 and leaves position 0
    // unused.
    m_stack[size_t(++HistoryTop)] = handle;
}

ItemHandle NavigationHistory::Pop()
{
    if (HistoryTop == 0)
        return {};
    // The entry stays in its slot: after a Pop from position 3 the top is 2, and above() returns
    // the handle just popped.
    return m_stack[size_t(HistoryTop--)];
}

ItemHandle NavigationHistory::above() const
{
    return HistoryTop < kSize ? m_stack[size_t(HistoryTop + 1)] : ItemHandle{};
}

void NavigationHistory::clear()
{
    // Lowering the top alone would leave old handles within reach of above() and at().
    m_stack.fill(ItemHandle{});
    HistoryTop = 0;
}

// ---- ContentTreeStore -------------------------------------------------------------------

// The code map's room is taken at once but filled only up to the highest code written:
// the system gives memory that nothing has touched yet without cost, while filling all two
// million entries up front cost the start-up more than a whole demo tree. Growing within
// that room never moves the map, so no build holds two copies of it.
ContentTreeStore::ContentTreeStore()
{
    CodMap.reserve(size_t(kMaxCod) + 1);
}

void ContentTreeStore::setCod(qint64 cod, ItemHandle handle)
{
    // A code outside the map's range is dropped silently. When two nodes carry the same code, the
    // later call wins.
    if (cod < 0 || cod > kMaxCod)
        return;
    if (size_t(cod) >= CodMap.size())
        CodMap.resize(size_t(cod) + 1);
    CodMap[size_t(cod)] = handle;
}

ItemHandle ContentTreeStore::handleOfCod(qint64 cod) const
{
    // The upper bound is the map's present size, not kMaxCod, because entries past the highest
    // code written do not exist yet.
    return cod >= 0 && size_t(cod) < CodMap.size() ? CodMap[size_t(cod)] : ItemHandle{};
}

std::optional<qint64> ContentTreeStore::parseCod(QStringView text)
{
    bool ok = false;
    // The number is read in base 10, so the padded text "0000000042" gives 42. Empty text fails
    // the conversion and gives no code.
    const qint64 cod = text.trimmed().toLongLong(&ok);
    if (!ok || cod < 0 || cod > kMaxCod)
        return std::nullopt;
    return cod;
}

int ContentTreeStore::iconPosition(qint64 iconNumber) const
{
    return iconNumber >= 0 && iconNumber < kIconCount ? IconImageIndex[size_t(iconNumber)] : -1;
}

void ContentTreeStore::setTreeRecord(int k, const TreeRecord &record)
{
    if (k < 0 || k >= kMaxTreeRecords)
        return;
    // A write past the end fills the gap with default records: a first write at k = 1 also creates
    // an empty record 0. Records past the limit are ignored.
    if (size_t(k) >= TreeRecords.size())
        TreeRecords.resize(size_t(k) + 1);
    TreeRecords[size_t(k)] = record;
}

QString treeXmlFilePath(const QString &appDir, int language)
{
    // CDs written in 8.3 style spell it DATA\1.XML, others data/1.xml.
    return fixedFile(appDir.trimmed(), QStringLiteral("Data/%1.XML").arg(language));
}

QString codText(qint64 cod)
{
    // 42 becomes "0000000042"; a number of more than ten digits is not cut.
    return QString::number(cod).rightJustified(10, QLatin1Char('0'));
}

// ---- the tree file --------------------------------------------------------------------

namespace {

// An integer attribute; `fallback` when absent or empty, none when it is not a number.
std::optional<qint64> integerAttribute(QByteArrayView value, qint64 fallback)
{
    const QByteArrayView trimmed = value.trimmed();
    // Trimming comes first, so a value of white space alone also gives the fallback. Text that is
    // present but not a number gives none, which lets the caller report it.
    if (trimmed.isEmpty())
        return fallback;
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Turns the reader's nested begin and end calls into parent links. m_parents holds the ids of the
// open items, innermost last, so each successful beginItem must be matched by one endItem.
class FileTreeBuilder : public TreeFileVisitor
{
public:
    FileTreeBuilder(TreeNodeArrays &nodes, ContentTreeStore &store, EventPump *pump)
        : m_nodes(nodes), m_store(store), m_pump(pump)
    {}

    QString beginItem(const TreeFileItem &item) override
    {
        // A code is digits: read straight from the bytes.
        const QByteArrayView codBytes = item.TagString.trimmed();
        const QString cod = QString::fromUtf8(codBytes);
        bool digits = false;
        const qint64 number = codBytes.toLongLong(&digits);
        const std::optional<qint64> code =
            digits && number >= 0 && number <= ContentTreeStore::kMaxCod
                ? std::optional<qint64>(number)
                : std::nullopt;
        // A non-empty return stops the reading, and readTreeFile throws it as a TreeFileError with
        // the path in front.
        if (!code)
            return QStringLiteral("line %1: the node code \"%2\" is not a number from 0 to %3")
                .arg(item.line)
                .arg(cod)
                .arg(ContentTreeStore::kMaxCod);
        const auto image = integerAttribute(item.imageIndex, -1);
        const auto state = integerAttribute(item.stateIndex, -1);
        const auto selected = integerAttribute(item.SelectedIndex, -1);
        const auto type = integerAttribute(item.TagInt64, 0);
        if (!image || !state || !selected || !type)
            return QStringLiteral("line %1: an icon index or the node type is not a number")
                .arg(item.line);
        // The item's views point into the reader's buffers, which change as reading goes on, so
        // the texts are copied into strings here.
        const QString title = QString::fromUtf8(item.text);
        const QString link = QString::fromUtf8(item.TagString2).trimmed();
        TreeNodeArrays::NodeValues values;
        values.title = title;
        values.cod = cod;
        values.linkCod = link;
        values.imageIndex = int(*image);
        values.stateIndex = int(*state);
        values.selectedIndex = int(*selected);
        values.nodeType = *type;
        // The document element is not reported as an item, so its direct children find the stack
        // empty and become top-level nodes.
        const qint32 parent = m_parents.empty() ? TreeNodeArrays::kTopLevel : m_parents.back();
        const qint32 id = m_nodes.add(parent, values);
        m_store.setCod(*code, m_nodes.handle(id));
        m_parents.push_back(id);
        if (m_pump)
            m_pump->tick();
        return {};
    }

    void endItem() override
    {
        if (!m_parents.empty())
            m_parents.pop_back();
    }

private:
    TreeNodeArrays &m_nodes;
    ContentTreeStore &m_store;
    EventPump *m_pump;
    std::vector<qint32> m_parents;
};

} // namespace

TreeNodeArrays XML2Tree(const QString &path, ContentTreeStore &store, EventPump *pump)
{
    TreeNodeArrays nodes;
    // Set before the reading starts, so the path is recorded even when the file turns out to be
    // missing or malformed.
    store.TreeXmlFile = path;
    FileTreeBuilder builder(nodes, store, pump);
    readTreeFile(path, builder);
    nodes.finish();
    return nodes;
}

// ---- the database --------------------------------------------------------------------

namespace {

// Column positions in the select list of treeStatement, from Cod = 0 to LinkCod = 9. The two lists
// must keep the same order, or values are read from the wrong column.
enum Column {
    Cod,
    LevelId,
    Name,
    ParentCod,
    IconIndex,
    IconIndexBaz,
    IconIndexPage,
    Type,
    SortIndex,
    LinkCod
};

db::Statement treeQuery(const db::Database &book, TreeRows rows, int language)
{
    db::Statement query = book.prepare(treeStatement(rows, language));
    // The statement for language 99 has no :lang placeholder, so there is nothing to bind.
    if (language != 99)
        query.bind(":lang", language);
    return query;
}

} // namespace

QString treeStatement(TreeRows rows, int language)
{
    QString sql = QStringLiteral("select Cod,LevelId,Name,ParentCod,IconIndex,IconIndexBaz,"
                                 "IconIndexPage,Type,SortIndex,LinkCod from BookTree where ");
    switch (rows) {
    case TreeRows::Root:
        sql += QStringLiteral("LevelId=0");
        break;
    case TreeRows::LevelOne:
        sql += QStringLiteral("LevelId=1");
        break;
    case TreeRows::Deeper:
        sql += QStringLiteral("LevelId>1");
        break;
    }
    // Language 99 shows the rows of every language.
    if (language != 99)
        sql += QStringLiteral(" AND (LangCod=0 OR LangCod=:lang)");
    // The build reads at most one root row, so that statement needs no order.
    if (rows != TreeRows::Root)
        sql += QStringLiteral(" Order by LevelId,SortIndex,Cod");
    return sql;
}

TreeNodeArrays FillTreeFromDataBase(const db::Database &book, const DatabaseTreeOptions &options,
                                    ContentTreeStore &store, EventPump *pump)
{
    TreeNodeArrays nodes;
    auto addNode = [&](qint32 parent, const db::Statement &row, int iconNumber) {
        const QString cod = row.text(Cod);
        const QString title = row.text(Name);
        const QString link = row.text(LinkCod);
        // The position is looked up now and stored in the node, so loading the icons again later
        // does not change nodes already built.
        const int picture = store.iconPosition(iconNumber);
        TreeNodeArrays::NodeValues values;
        values.title = title;
        values.cod = cod;
        values.linkCod = link;
        values.imageIndex = picture;
        values.selectedIndex = picture;
        // The open icon waits in the state index until the node is expanded.
        values.stateIndex = store.iconPosition(row.integer(IconIndexBaz));
        values.nodeType = row.integer(Type);
        const qint32 id = nodes.add(parent, values);
        // A row whose code does not parse still gets its node, but rows that name it as their
        // parent cannot find it and go to the top level. The file build rejects such a code
        // instead.
        if (const auto code = ContentTreeStore::parseCod(cod))
            store.setCod(*code, nodes.handle(id));
        return id;
    };
    auto record = [&](const db::Statement &row, ItemHandle handle) {
        TreeRecord r;
        r.ItemHandle = handle;
        r.LevelId = int(row.integer(LevelId));
        r.IconIndex = int(row.integer(IconIndex));
        r.IconIndexBaz = int(row.integer(IconIndexBaz));
        r.IconIndexPage = int(row.integer(IconIndexPage));
        return r;
    };

    // The root, when the library wants it shown: the parent of level 1.
    qint32 levelOneParent = TreeNodeArrays::kTopLevel;
    {
        db::Statement root = treeQuery(book, TreeRows::Root, options.DefaultLangCod);
        // Without a shown root, level-1 rows become top-level nodes. Their own ParentCod is not
        // consulted in either case.
        if (root.next() && options.TreeParentShow) {
            levelOneParent = addNode(TreeNodeArrays::kTopLevel, root, root.integer(IconIndex));
            store.setTreeRecord(0, record(root, {}));
        }
    }

    // Record 0 belongs to the root, shown or not. The count runs on from level 1 into the deeper
    // rows.
    int k = 1;
    {
        db::Statement level = treeQuery(book, TreeRows::LevelOne, options.DefaultLangCod);
        while (level.next()) {
            if (pump)
                pump->tick();
            const qint64 type = level.integer(Type);
            // Types 2 and 5 take the page icon here; among the deeper rows just type 2 does.
            const bool page = type == 2 || type == 5;
            const qint32 id = addNode(levelOneParent, level,
                                      int(level.integer(page ? IconIndexPage : IconIndex)));
            store.setTreeRecord(k, record(level, nodes.handle(id)));
            ++k;
        }
    }
    {
        db::Statement deeper = treeQuery(book, TreeRows::Deeper, options.DefaultLangCod);
        while (deeper.next()) {
            if (pump)
                pump->tick();
            // Rows come level by level, so a parent in the tree is already built; one that
            // is not (filtered out, or no such node) leaves the node at the top level.
            qint32 parent = TreeNodeArrays::kTopLevel;
            if (const auto code = ContentTreeStore::parseCod(deeper.text(ParentCod))) {
                const ItemHandle handle = store.handleOfCod(*code);
                // The code map still holds handles from earlier builds, so a handle found there
                // counts as a parent only if it belongs to the tree being built.
                if (nodes.contains(handle))
                    parent = handle.id;
            }
            const bool page = deeper.integer(Type) == 2;
            addNode(parent, deeper, int(deeper.integer(page ? IconIndexPage : IconIndex)));
            store.setTreeRecord(k, record(deeper, {}));
            ++k;
        }
    }
    // Position 0 is counted too: 3 level-1 rows and 5 deeper ones give 9. TreeRecords does not
    // shrink on a rebuild, so this count, not the vector's size, tells where the current build
    // ends.
    store.TreeNodeCount = qMin(k, ContentTreeStore::kMaxTreeRecords);
    nodes.finish();
    return nodes;
}

// ---- icons ------------------------------------------------------------------------------

void SetinitImageListIconTree(const db::Database &book, bool transparentIcon,
                              ContentTreeStore &store)
{
    constexpr int size = ContentTreeStore::kIconSize;
    store.ImageListTreeIcon.clear();
    store.IconTransparentColor.clear();
    db::Statement icons =
        book.prepare(QStringLiteral("Select IconIndex,IconPic FROM TreeIcon Order By IconIndex"));
    while (icons.next()) {
        const qint64 number = icons.integer(u"IconIndex");
        if (number < 0 || number >= ContentTreeStore::kIconCount)
            continue; // no slot for it in the icon map
        QImage picture;
        picture.loadFromData(icons.blob(u"IconPic"));
        // The canvas is cut or extended to 20 x 20, never scaled; an unreadable picture
        // keeps its place as an empty one.
        QImage canvas(size, size, QImage::Format_ARGB32);
        // The top-left pixel's colour fills the canvas, so a 16 x 16 picture gets a border of that
        // colour, 4 pixels wide, on the right and at the bottom.
        canvas.fill(picture.isNull() ? QColor(Qt::transparent) : picture.pixelColor(0, 0));
        if (!picture.isNull()) {
            QPainter painter(&canvas);
            // Source mode copies the pixels with their alpha. The default mode would blend
            // transparent pixels with the fill colour.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, picture);
        }
        QPixmap pixmap = QPixmap::fromImage(canvas);
        if (transparentIcon && !picture.isNull())
            pixmap.setMask(
                QBitmap::fromImage(canvas.createMaskFromColor(qRgb(0, 0, 0), Qt::MaskInColor)));
        // Taken before the push, the size is the position the new picture is about to get. The
        // colour list grows in step, so one position serves both lists.
        store.IconImageIndex[size_t(number)] = int(store.ImageListTreeIcon.size());
        store.ImageListTreeIcon.push_back(pixmap);
        store.IconTransparentColor.push_back(canvas.pixelColor(0, 0));
    }
}

// ---- navigation targets ----------------------------------------------------------------

TLumoTreeNode nextTarget(const TLumoTreeModel &tree, TLumoTreeNode node)
{
    if (!tree.isValid(node))
        return {};
    if (tree.childCount(node) > 0)
        return tree.firstChild(node);
    if (tree.isTopLevel(node))
        return {};
    // The climb starts at the node itself and includes its top-level ancestor: from the last leaf
    // of the first chapter it passes each ancestor without a next sibling and ends at the second
    // chapter.
    for (TLumoTreeNode at = node; !at.isNull(); at = tree.parentNode(at)) {
        const TLumoTreeNode next = tree.nextSibling(at);
        if (!next.isNull())
            return next;
    }
    return {};
}

TLumoTreeNode previousTarget(const TLumoTreeModel &tree, TLumoTreeNode node)
{
    if (!tree.isValid(node))
        return {};
    // This is not the reverse of nextTarget: it stops at the previous sibling itself and does not
    // go down to that sibling's last descendant.
    const TLumoTreeNode previous = tree.previousSibling(node);
    return previous.isNull() ? tree.parentNode(node) : previous;
}

} // namespace vd::reader
