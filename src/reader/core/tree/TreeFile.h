#pragma once

#include <QByteArrayView>
#include <QString>
#include <stdexcept>

namespace vd::reader {

// A tree file that cannot be used: missing, unreadable, not well-formed, in an encoding
// this system cannot read, or with a node value that is not what the file format says.
class TreeFileError : public std::runtime_error
{
public:
    explicit TreeFileError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The attributes of one node element of a tree file, as UTF-8 bytes (valid during the
// call only); an attribute that is absent is a null view.
struct TreeFileItem
{
    QByteArrayView text;
    QByteArrayView imageIndex;
    QByteArrayView stateIndex;
    QByteArrayView SelectedIndex;
    QByteArrayView TagString;
    QByteArrayView TagString2;
    QByteArrayView TagInt64;
    int line = 0; // where the element starts, for messages
};

class TreeFileVisitor
{
public:
    virtual ~TreeFileVisitor() = default;
    // A node element begins (its children follow until the matching endItem). Returning
    // a non-empty text stops the reading with that error.
    virtual QString beginItem(const TreeFileItem &item) = 0;
    virtual void endItem() = 0;
};

// Reads a tree file: the children of the document element and, recursively, theirs,
// each element a node whatever its name, in document order. The file is read as a
// stream, so a large tree costs no memory for the document itself. A file in another
// encoding than UTF-8 (the one its byte-order mark or its declaration names:
// windows-1256, most likely) is transcoded while it is read. Attribute values are
// given as XML defines them (references replaced, line breaks and tabs as spaces).
// Throws TreeFileError for a file that is missing, unreadable or not well-formed.
void readTreeFile(const QString &path, TreeFileVisitor &visitor);

// The same through the general XML parser (expat), which also reads the entities that a
// document type declaration may declare: readTreeFile hands such files to it.
void readTreeFileWithExpat(const QString &path, TreeFileVisitor &visitor);

} // namespace vd::reader
