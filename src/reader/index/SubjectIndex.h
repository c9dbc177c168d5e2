#pragma once

#include "reader/index/NamayeListModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace vd::db {
class Database;
}
namespace vd::reader {
class DataFileResolver;
}

namespace vd::reader::index {

// Offers the pages of an entry that occurs on several pages; -1 when the user picks none.
class IndexPageChooser
{
public:
    virtual ~IndexPageChooser() = default;
    virtual int choosePage(const QStringList &captions) = 0;
};

// Opens the page of a node code: the reader shows it and selects its node in the tree;
// a code that names no node of the tree opens nothing.
class IndexPageOpener
{
public:
    virtual ~IndexPageOpener() = default;
    virtual void openPageOfCode(const QString &code) = 0;
};

// The subject index of the language in use: its list, the lookups of the index tab and
// the opening of an entry's page. It holds no widget; the index tab shows its model.
class SubjectIndex : public QObject
{
    Q_OBJECT
public:
    explicit SubjectIndex(const db::Database &book, QObject *parent = nullptr);

    NamayeListModel &model() { return m_model; }
    const NamayeList &list() const { return m_model.list(); }

    // Reads Data\ListNamaye<language>.vdb and Data\ListNamayeCod<language>.vdb and sets
    // IndexLoaded. `persian` shows the entries with Persian yeh and kaf. Throws
    // IndexFileError; the list is then empty (IndexLoaded stays set, as the tab does
    // not retry on every visit).
    void FillNamayeArrayFromDatabase(const DataFileResolver &files, int language, bool persian);
    bool IndexLoaded = false;
    // Empties the list and clears IndexLoaded, so that the next load reads the files.
    void clearIndex()
    {
        IndexLoaded = false;
        m_model.setList({});
    }
    // What lblCountNamaye shows.
    QString countText() const { return QString::number(list().entryCount()); }

    // Opens the page of entry `selected` (-1: nothing happens): the Namaye table tells
    // whether the entry's name is on several pages of the language in use; one or none
    // opens the code file's page, several are offered by `chooser`. Throws db::DbError.
    void ListNamayeClick(int selected, int DefaultLangCod, IndexPageChooser &chooser,
                         IndexPageOpener &opener, bool persian) const;

    // The lookups of the two boxes and buttons: the entry to select, -1 for none (the
    // buttons keep the selection when they find nothing).
    int txtNamayeSearchChange(const QString &text) const
    {
        return list().beginsWith(QStringView(text).trimmed());
    }
    int txtNamayeFullSrchChange(const QString &text) const
    {
        return list().containsFrom(QStringView(text).trimmed(), 0);
    }
    int cmdNamayeNextClick(const QString &text, int selected) const
    {
        return list().next(QStringView(text).trimmed(), selected);
    }
    int cmdNamayeSrchPrevClick(const QString &text, int selected) const
    {
        return list().previous(QStringView(text).trimmed(), selected);
    }

    // Up and down in either lookup box: the entry to select, or `selected` unchanged.
    static int arrowKeyMove(int key, int selected, int entryCount);

private:
    const db::Database &m_book;
    NamayeListModel m_model;
};

// The index of a language from the library's Data folder. Throws IndexFileError.
NamayeList readNamayeList(const DataFileResolver &files, int language, bool persian);

// The message of a failed index read, with the title "خطا".
QString indexReadErrorMessage();

} // namespace vd::reader::index

namespace vd::reader::index {

// What a command-line lookup of the subject index prints: every entry that the lookup
// of the index tab matches (the tab selects the first), with its page code, in file
// order. Throws IndexFileError.
struct IndexMatch
{
    QString entry; // as stored in the entry file
    QString code;  // the code file's line, trimmed
};
std::vector<IndexMatch> lookUpSubjectIndex(const DataFileResolver &files, int language,
                                           const QString &text, NamayeList::Match match);

} // namespace vd::reader::index
