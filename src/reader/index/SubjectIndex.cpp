/*
 * Loads a language's entry and code files into the list model and turns a selected row into a page
 * to open. A load has to come before a click, because the row is looked up in the model's list.
 * The click asks the database for pages of that name, lets the chooser settle between several, and
 * hands one code to the opener. The command-line lookup reads its own list and leaves the model
 * alone.
 */
#include "reader/index/SubjectIndex.h"

#include "platform/text/PersianLetters.h"
#include "reader/core/DataFiles.h"
#include "reader/index/NamayeQuery.h"

namespace vd::reader::index {

SubjectIndex::SubjectIndex(const db::Database &book, QObject *parent)
    : QObject(parent), m_book(book), m_model(this)
{}

QString indexReadErrorMessage()
{
    return QStringLiteral("اشكال در خواندن نمايه ها");
}

NamayeList readNamayeList(const DataFileResolver &files, int language, bool persian)
{
    const auto path = [&](const QString &reference) {
        const QString found = files.FileExistsOnData(reference);
        if (found.isEmpty())
            throw IndexFileError(QStringLiteral("index file not found: %1").arg(reference));
        return found;
    };
    LinePool entries = readIndexFile(path(indexEntriesReference(language)));
    LinePool codes = readIndexFile(path(indexCodesReference(language)));
    NamayeList list(std::move(entries), std::move(codes));
    list.setPersianDisplay(persian);
    return list;
}

void SubjectIndex::FillNamayeArrayFromDatabase(const DataFileResolver &files, int language,
                                               bool persian)
{
    IndexLoaded = true;
    // Emptied before the read because the read can throw; otherwise the previous language's
    // entries would stay on show after a failure.
    m_model.setList({});
    m_model.setList(readNamayeList(files, language, persian));
}

void SubjectIndex::ListNamayeClick(int selected, int DefaultLangCod, IndexPageChooser &chooser,
                                   IndexPageOpener &opener, bool persian) const
{
    if (selected < 0 || selected >= list().entryCount())
        return;
    const QString name = list().entry(selected).trimmed().toString();
    const std::vector<IndexPage> pages = namayePagesOf(m_book, name, DefaultLangCod);

    QString code;
    if (pages.size() < 2) {
        // An entry past the end of the code file gets an empty code here, so nothing opens.
        code = list().code(selected);
    } else {
        // Every page is offered and kept, however many there are.
        QStringList captions;
        captions.reserve(qsizetype(pages.size()));
        for (const IndexPage &page : pages)
            captions << text::displayLetters(page.caption, persian);
        const int chosen = chooser.choosePage(captions);
        // The captions were added in page order, so the chosen position indexes pages as well; -1
        // leaves the code empty.
        if (chosen >= 0 && chosen < int(pages.size()))
            code = pages[size_t(chosen)].code;
    }
    code = code.trimmed();
    if (!code.isEmpty())
        opener.openPageOfCode(code);
}

// Stops at both ends without wrapping. With nothing selected (-1), Down goes to entry 0 and Up
// stays at -1; in an empty list Down stays at -1 too.
int SubjectIndex::arrowKeyMove(int key, int selected, int entryCount)
{
    if (key == Qt::Key_Up)
        return selected >= 1 ? selected - 1 : selected;
    if (key == Qt::Key_Down)
        return selected < entryCount - 1 ? selected + 1 : selected;
    return selected;
}

} // namespace vd::reader::index

namespace vd::reader::index {

std::vector<IndexMatch> lookUpSubjectIndex(const DataFileResolver &files, int language,
                                           const QString &text, NamayeList::Match match)
{
    const NamayeList list = readNamayeList(files, language, false);
    std::vector<IndexMatch> found;
    for (int i : list.allMatches(QStringView(text).trimmed(), match))
        found.push_back({list.entry(i).toString(), list.code(i)});
    return found;
}

} // namespace vd::reader::index
