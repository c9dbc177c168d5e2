#pragma once

#include "reader/core/page/PageComposer.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace vd::db {
class Database;
}

namespace vd::reader {

// A node's optional presentation settings (BookTreeAdvanced). Without a row every value
// is empty or 0: black panels, no stretching, no automatic moving on.
struct PageAdvanced
{
    bool hasRow = false;
    QString SoundPath;
    qint64 AutoPlay = 0;
    qint64 RepeatPlay = 0;
    bool SmallStretch = false;
    bool BigStretch = false;
    std::int64_t PanelColor = 0;
    qint64 TimeAutoMoveTime = 0;
    bool AutoMoveTime = false;
    bool AutoMoveMedia = false;
    // Seconds to the automatic next page: TimeAutoMoveTime when AutoMoveTime holds a value.
    qint64 AutoMoveSeconds = 0;
    // The timer runs when AutoMoveTime is set and there are seconds to wait.
    bool autoNextArmed() const { return AutoMoveTime && AutoMoveSeconds > 0; }
};

struct PageTexts
{
    QString Dsc;    // trimmed
    QString SubDsc; // trimmed
};

struct PageFile
{
    QString FilePath; // trimmed reference
    qint64 FileType = 0;
    QString CommandAfter; // trimmed; empty when null
};

// The readers of one node's page rows. `contentCod` is the node whose content is shown
// (the alias target for an alias); it is written as ten digits and bound as a parameter.
// They throw vd::db::DbError when the database cannot be read.
PageAdvanced readPageAdvanced(const db::Database &book, qint64 contentCod);
std::optional<PageTexts> readPageTexts(const db::Database &book, qint64 contentCod);
std::optional<BookDetails> readBookDetails(const db::Database &book, qint64 contentCod);
std::optional<PageFile> readPageFile(const db::Database &book, qint64 contentCod);

// The node whose content an alias node shows: its link code when that names a node
// (not empty, not "0", not "0000000000", a number), otherwise the node's own code.
QString contentCodOf(const QString &code, const QString &linkCod);

// Whether the sub-description pane shows: hidden by SubDscHide; with SubDscShow only for
// a page that has a sub-description; shown otherwise.
bool subDscPaneVisible(int SubDscHide, int SubDscShow, const QString &subDsc);

// The file types of BookTreeFile.
enum class FileKind : int {
    None = 0,
    RichEdit = 1,
    Html = 2,
    Picture = 3,
    Acrobat = 4,
    Flash = 5,
    MediaPlayer = 6,
    Program = 7,
};

// Node types of the content tree (lower 32 bits of NodeType).
enum class NodeKind { Book, TextPage, File, Heading };
NodeKind nodeKindOf(qint64 nodeType);

} // namespace vd::reader
