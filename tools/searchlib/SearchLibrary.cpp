/*
 * Generates a complete library folder for search tests: a book database, a tree file and a user
 * database, all derived from one seeded random generator. A vocabulary is built first, fixed words
 * ahead of random ones, and every title, text, subtitle and key is picked from it. Books and pages
 * go into the database and, in parallel, into a vector of nodes that is later written out as
 * nested XML. Because each random draw moves the shared generator on, the order of the draws is
 * part of the result: adding or moving one changes everything generated after it.
 */
#include "SearchLibrary.h"

#include "platform/db/DatabaseFile.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "reader/core/DataFiles.h"
#include "reader/search/SearchIndex.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <stdexcept>
#include <vector>

namespace vd::tools {

namespace {

// Words every generated library holds, chosen for the edge cases of searching: the two
// spellings of yeh and kaf, quotes, LIKE wildcards as text, one and two letters, Latin
// case, and words that are prefixes and suffixes of others.
const QStringList &fixedWords()
{
    static const QStringList words = {
        QStringLiteral("کتاب"),      QStringLiteral("كتاب"),     QStringLiteral("کتابخانه"),
        QStringLiteral("یاری"),      QStringLiteral("ياري"),     QStringLiteral("بیداری"),
        QStringLiteral("دار"),       QStringLiteral("داری"),     QStringLiteral("از"),
        QStringLiteral("و"),         QStringLiteral("book"),     QStringLiteral("Book"),
        QStringLiteral("bookcase"),  QStringLiteral("notebook"), QStringLiteral("o'clock"),
        QStringLiteral("say\"hi\""), QStringLiteral("50%"),      QStringLiteral("a_b"),
        QStringLiteral("axb"),       QStringLiteral("ab"),       QStringLiteral("x"),
        QStringLiteral("«نقل»"),     QStringLiteral("سخن،"),     QStringLiteral("سخن"),
        QStringLiteral("Éclair"),    QStringLiteral("éclairs"),
    };
    return words;
}

// Draws the length first and then one letter at a time. The Persian alphabet ends with both
// spellings of yeh and kaf, so random words mix them too.
QString makeWord(QRandomGenerator &random, bool persian)
{
    static const QString persianLetters = QStringLiteral("ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهیيك");
    static const QString latinLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDE");
    const QString &letters = persian ? persianLetters : latinLetters;
    // bounded(6) gives 0 to 5, so a word has 2 to 7 letters.
    const int length = 2 + int(random.bounded(6));
    QString word;
    for (int i = 0; i < length; ++i)
        word += letters.at(int(random.bounded(letters.size())));
    return word;
}

// The vocabulary and the skewed choice from it. The list does not change after construction, so
// the references pick() returns stay valid as long as the object does.
class Words
{
public:
    Words(QRandomGenerator &random, int count) : m_random(random)
    {
        // The fixed words must come first, because pick() favours low indexes.
        m_words = fixedWords();
        for (int i = 0; i < count; ++i)
            m_words << makeWord(random, i % 3 != 0);
    }
    // Some words often, most rarely, as in real text.
    const QString &pick()
    {
        // Cubing a number in [0, 1) pushes it towards 0. With 426 words, u = 0.5 gives 0.125 * 426
        // = 53, and the 26 fixed words take about 39% of the picks.
        const double u = m_random.generateDouble();
        return m_words.at(int(u * u * u * m_words.size()) % m_words.size());
    }
    QStringList pick(int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << pick();
        return out;
    }

private:
    // Shared with writeSearchLibrary, which draws from the same sequence between picks; it must
    // outlive this object.
    QRandomGenerator &m_random;
    QStringList m_words;
};

QString escaped(QString text)
{
    // The ampersand goes first; otherwise the "&" of an entity just written would be escaped
    // again, turning "<" into "&amp;lt;".
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return text;
}

struct Node
{
    qint64 cod;
    int level;
    int type;
    QString title;
    // Indexes into the vector of nodes rather than pointers, since that vector reallocates while
    // it grows.
    std::vector<size_t> children;
};

// Writes the tree depth first from nodes[0], which must exist. An item is opened when its node is
// pushed and closed when it is popped, so a root with children 1 and 2 gives: open 0, open 1,
// close, open 2, close, close.
void writeTree(const QString &path, const std::vector<Node> &nodes)
{
    // The target is replaced only by commit(), so an exception before that leaves an earlier file
    // as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(("cannot write " + path).toStdString());
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tree2xml>\n");
    // Iterative walk: a library can be deep enough to make recursion a risk.
    std::vector<std::pair<size_t, size_t>> stack{{0, 0}};
    auto open = [&](size_t i) {
        const Node &n = nodes[i];
        // The two-text arg() fills %1 and %2 in one pass, but the second arg() looks through the
        // finished title as well. The vocabulary has to keep "%" from being followed by a digit;
        // "50%" is followed by a space or the closing quote.
        out += QStringLiteral("<item text=\"%1\" imageIndex=\"0\" stateIndex=\"0\" "
                              "SelectedIndex=\"0\" TagString=\"%2\" TagString2=\"\" "
                              "TagInt64=\"%3\">")
                   .arg(escaped(n.title), reader::codeText(n.cod))
                   .arg(n.type);
    };
    open(0);
    while (!stack.empty()) {
        // These are references into the stack's top. The push_back below may move the stack, so
        // `next` is advanced before it and neither name is used after it.
        auto &[node, next] = stack.back();
        if (next < nodes[node].children.size()) {
            const size_t child = nodes[node].children[next++];
            open(child);
            stack.push_back({child, 0});
        } else {
            out += QStringLiteral("</item>\n");
            stack.pop_back();
        }
        // Flushes after about 65,000 characters, so that a large tree is not held in memory as one
        // string.
        if (out.size() > (1 << 16)) {
            file.write(out.toUtf8());
            out.clear();
        }
    }
    out += QStringLiteral("</tree2xml>\n");
    file.write(out.toUtf8());
    // A failed write() shows up here too, as commit() then returns false.
    if (!file.commit())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

} // namespace

QStringList searchLibrarySampleWords()
{
    return fixedWords();
}

void writeSearchLibrary(const QString &folder, const SearchLibraryParams &params)
{
    using db::Database;
    QDir().mkpath(folder + QStringLiteral("/Data"));
    const QString bookPath = folder + QStringLiteral("/VellaDex.vdb");
    const QString userPath = folder + QStringLiteral("/VellaDexUser.vdb");
    // Removed first, so that no rows of an earlier run remain in the new library.
    QFile::remove(bookPath);
    QFile::remove(userPath);

    QRandomGenerator random(params.seed);
    Words words(random, params.vocabulary);

    Database book = Database::open(bookPath, Database::Mode::Create);
    // Without a journal SQLite cannot roll back, so a failure midway leaves an incomplete book
    // file. The next run deletes it.
    book.execute(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"));
    db::createBookSchema(book);
    {
        // The block ends the transaction and the prepared statements before the indexes are built
        // and the database is closed.
        db::Transaction tx(book);
        book.execute(QStringLiteral(
            "INSERT INTO Fonts (FontCod, FontNam) VALUES (1, 'Tahoma');"
            "INSERT INTO Languages (LangCod, LangNam, LangFontCod, ProjectNam,"
            " RightToLeft) VALUES (1, 'fa', 1, 'Search', 1), (2, 'en', 1,"
            " 'Search', 0);"
            "INSERT INTO LangInterface (LangCod, InterfaceCod) VALUES (1, 1), (2, 1);"
            "INSERT INTO Groups (GroupCod, GroupNam) VALUES (1, ' ادبیات '),"
            " (2, 'تاریخ'), (3, 'Science'), (4, 'خالی');"));
        db::Statement app =
            book.prepare(QStringLiteral("INSERT INTO App (AppName, SrchNoShakhes, DscFontCod, "
                                        "TreeFontCod) VALUES ('Search', ?1, 1, 1)"));
        app.bind(1, params.SrchNoShakhes).exec();

        db::Statement addNode = book.prepare(QStringLiteral(
            "INSERT INTO BookTree (Cod, LevelId, Name, ParentCod, Type, SortIndex, LinkCod,"
            " LangCod, BookCod, Dsc, SubDsc, SearchKey) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8,"
            " ?9, ?10, ?11, ?12)"));
        db::Statement addBook = book.prepare(QStringLiteral(
            "INSERT INTO BookTreeBookName (Cod, LevelId, Nam, Moalef) VALUES (?1, 1, ?2, ?3)"));
        db::Statement addTerm = book.prepare(QStringLiteral(
            "INSERT INTO Shakhes (Cod, LevelId, Name, NameBefore, NameAfter, Kind) VALUES"
            " (?1, ?2, ?3, ?4, ?5, ?6)"));
        db::Statement addGroup = book.prepare(QStringLiteral(
            "INSERT INTO BookTreeGroup (GroupCod, Cod, LevelId) VALUES (?1, ?2, ?3)"));

        std::vector<Node> nodes;
        nodes.push_back({1, 0, 3, QStringLiteral("کتابخانه جستجو"), {}});
        addNode.bind(1, reader::codeText(1))
            .bind(2, 0)
            .bind(3, nodes[0].title)
            .bind(4, QString())
            .bind(5, 3)
            .bind(6, 0)
            .bind(7, QString())
            .bind(8, 0)
            .bind(9, reader::codeText(1))
            .bindNull(10)
            .bindNull(11)
            .bindNull(12)
            .exec();

        // Books and pages share this counter; the root has 1. With 40 pages a book, the first book
        // is 2, its pages are 3 to 42 and the second book is 43.
        qint64 cod = 2;
        // Pages of language 1 written so far. Links are drawn from here, so they point only to
        // earlier pages.
        std::vector<qint64> persianPages;
        // Adds `count` rows for random positions in `text`, possibly the same one twice; an empty
        // text adds none. Position 1 of "a b c" gives Name "b", NameBefore " a" with its leading
        // space, and NameAfter "c".
        auto terms = [&](qint64 page, int level, const QStringList &text, int kind, int count) {
            for (int i = 0; i < count && !text.isEmpty(); ++i) {
                const int at = int(random.bounded(text.size()));
                addTerm.bind(1, reader::codeText(page)).bind(2, level).bind(3, text.at(at));
                if (at > 0)
                    addTerm.bind(4, QLatin1Char(' ') + text.at(at - 1));
                else
                    addTerm.bindNull(4);
                addTerm.bind(5, at + 1 < text.size() ? text.at(at + 1) : QString());
                addTerm.bind(6, kind).exec();
            }
        };
        for (int b = 0; b < params.books; ++b) {
            const qint64 bookCod = cod++;
            const size_t bookNode = nodes.size();
            nodes.push_back({bookCod, 1, 1, words.pick(2).join(QLatin1Char(' ')), {}});
            nodes[0].children.push_back(bookNode);
            // ParentCod stays null for a book, although the tree file nests it under the root.
            addNode.bind(1, reader::codeText(bookCod))
                .bind(2, 1)
                .bind(3, nodes[bookNode].title)
                .bindNull(4)
                .bind(5, 1)
                .bind(6, b)
                .bind(7, QString())
                .bind(8, 0)
                .bind(9, reader::codeText(bookCod))
                .bindNull(10)
                .bindNull(11)
                .bindNull(12)
                .exec();
            addBook.bind(1, reader::codeText(bookCod))
                .bind(2, QStringLiteral("کتاب %1").arg(b + 1))
                .bind(3, words.pick())
                .exec();
            for (int p = 0; p < params.pagesPerBook; ++p) {
                const qint64 page = cod++;
                // Out of seven draws on average, three give language 1, three give 2 and one gives
                // 0.
                static const int kLanguages[] = {1, 1, 2, 0, 1, 2, 2};
                const int language = kLanguages[random.bounded(7)];
                const QStringList title = words.pick(1 + int(random.bounded(3)));
                // With wordsPerText = 30 this gives 15 to 45 words. The + 1 also keeps the bound
                // above zero when the parameter is 0.
                QStringList text = words.pick(params.wordsPerText / 2 +
                                              int(random.bounded(params.wordsPerText + 1)));
                const bool hasSub = random.bounded(3) != 0;
                const QStringList sub =
                    hasSub ? words.pick(1 + int(random.bounded(5))) : QStringList();
                const bool hasKey = random.bounded(4) == 0;
                const QStringList key =
                    hasKey ? words.pick(1 + int(random.bounded(2))) : QStringList();
                QString link;
                if (language != 1 && !persianPages.empty() && random.bounded(3) == 0)
                    link = reader::codeText(persianPages[random.bounded(int(persianPages.size()))]);
                if (language == 1)
                    persianPages.push_back(page);
                const size_t pageNode = nodes.size();
                nodes.push_back({page, 2, 2, title.join(QLatin1Char(' ')), {}});
                nodes[bookNode].children.push_back(pageNode);
                // Not executed yet: parameters 11 and 12 are bound below, to NULL where absent, so
                // that nothing depends on what the reused statement held for the previous page.
                addNode.bind(1, reader::codeText(page))
                    .bind(2, 2)
                    .bind(3, nodes[pageNode].title)
                    .bind(4, reader::codeText(bookCod))
                    .bind(5, 2)
                    .bind(6, p)
                    .bind(7, link)
                    .bind(8, language)
                    .bind(9, reader::codeText(bookCod))
                    .bind(10, text.join(QLatin1Char(' ')));
                if (hasSub)
                    addNode.bind(11, sub.join(QLatin1Char(' ')));
                else
                    addNode.bindNull(11);
                if (hasKey)
                    addNode.bind(12, key.join(QLatin1Char(' ')));
                else
                    addNode.bindNull(12);
                addNode.exec();
                // Kind tells the source of a term: 1 title, 2 text, 3 subtitle. With termsPerPage
                // = 12 a page gets 13 to 15 rows.
                terms(page, 2, title, 1, 1 + int(random.bounded(2)));
                terms(page, 2, text, 2, params.termsPerPage);
                terms(page, 2, sub, 3, hasSub ? 1 : 0);
                // Each group is drawn separately, so a page may be in none or in several. Group 4
                // is left out and stays empty.
                for (int g = 1; g <= 3; ++g)
                    if (random.bounded(3) == 0)
                        addGroup.bind(1, g).bind(2, reader::codeText(page)).bind(3, 2).exec();
            }
        }
        tx.commit();
        writeTree(folder + QStringLiteral("/Data/1.XML"), nodes);
    }
    reader::search::createBookSearchIndexes(book);
    // Set once all other writes to the book are done.
    db::setDatabasePassword(book, params.password);
    book.close();

    Database user = Database::open(userPath, Database::Mode::Create);
    db::createUserSchema(user);
    db::Statement setting = user.prepare(QStringLiteral(
        "INSERT INTO Setting (SerialCod, ActiveInterfaceCod, DefaultLangCod) VALUES (?1, 1, ?2)"));
    // The SerialCod must be made with the same shift the reader uses, or the password derived from
    // it would not open the book.
    setting.bind(1, reader::serialCodForPassword(params.password, reader::passwordShift()))
        .bind(2, params.DefaultLangCod)
        .exec();
}

} // namespace vd::tools
