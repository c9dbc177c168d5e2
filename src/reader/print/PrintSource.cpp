/*
 * Decides whether a tree node can be printed and composes its document from the book database. A
 * book is built from its details, any other printable node from its page texts and child titles.
 * An empty optional means nothing to print, while an empty string is still a document.
 */
#include "reader/print/PrintSource.h"

#include "controls/tree/TreeNodeArrays.h"
#include "reader/core/page/PageComposer.h"
#include "reader/core/page/PageRecords.h"
#include "reader/core/tree/ContentTree.h"

namespace vd::reader::print {

bool nodeIsPrintable(qint64 nodeType)
{
    // Only the low 32 bits count, so 0x100000002 is tested as 2 and accepted.
    const qint32 type = qint32(quint32(quint64(nodeType) & 0xFFFFFFFFu));
    return type == 1 || type == 2 || type == 4;
}

std::optional<QString> printedDocumentOf(const db::Database &book,
                                         const controls::TreeNodeArrays &tree, qint32 node,
                                         const PageFonts &fonts, const QString &lineSpace)
{
    if (node < 0 || node >= tree.count() || !nodeIsPrintable(tree.nodeType(node)))
        return std::nullopt;
    // This code selects the database texts only; the title and the children below still come from
    // the node itself.
    const QString content = contentCodOf(tree.cod(node).trimmed(), tree.linkCod(node));
    const qint64 contentCode = content.toLongLong();
    const PageComposer composer{fonts, 1, 1, lineSpace};

    if (nodeKindOf(tree.nodeType(node)) == NodeKind::Book) {
        // A book without details shows an empty pane, and prints an empty page.
        const std::optional<BookDetails> details = readBookDetails(book, contentCode);
        if (!details)
            return QString();
        return composer.bookDocument(details->Nam, bookDetailsText(*details));
    }

    // Without a text record the page is still composed, from the title and the children.
    const PageTexts texts = readPageTexts(book, contentCode).value_or(PageTexts{});
    QStringList children;
    const int count = qMin(tree.childCount(node), ContentTreeStore::kMaxChildTitles);
    children.reserve(count);
    for (int i = 0; i < count; ++i)
        children << tree.title(tree.child(node, i));
    return composer.dscDocument(tree.title(node), texts.Dsc, children);
}

} // namespace vd::reader::print
