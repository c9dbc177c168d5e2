#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace vd::tools {

// A synthetic library for benchmarks and scale tests: a root, books, sections and pages,
// with codes spread over the whole code range.
struct SynthNode
{
    qint64 cod = 0;
    qint32 parent = -1; // index of the parent in the node list, -1 for the root
    int level = 0;
    int type = 0; // 1 book, 2 page, 3 heading
    int sortIndex = 0;
    int icon = 0, iconBaz = 1, iconPage = 2;
    QString title;
};

// `count` nodes in tree order (each node before its children): one root, then books of
// ten sections of up to 99 pages.
std::vector<SynthNode> makeSyntheticTree(int count);

// The title of a node in a language (language 1 Persian, others English).
QString synthTitle(const SynthNode &node, int language);

// Writes the tree file of a language: the tree2xml document the reader builds its tree
// from, in `encoding` (UTF-8, or a Windows code page such as windows-1256).
void writeTreeFile(const QString &path, const std::vector<SynthNode> &nodes, int language,
                   const QByteArray &encoding = "UTF-8");

// Writes a book database with the whole schema, the rows that start-up reads (App,
// Fonts, Languages with all their items, LangInterface, TreeIcon), the BookTree rows of
// the nodes in every language with a short text on every page, and the details of every
// book. The indexes are built after the rows, as a bulk importer does; without them
// (`indexes` false) the file is what another tool may have written.
void writeBookDatabase(const QString &path, const std::vector<SynthNode> &nodes, int languages,
                       bool indexes = true);

// The page text of a page node.
QString synthPageText(const SynthNode &node);

// The 20 x 20 tree icons of the synthetic library as PNG files' bytes.
std::vector<QByteArray> synthIcons();

} // namespace vd::tools
