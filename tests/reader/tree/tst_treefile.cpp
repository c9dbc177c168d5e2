/*
 * Feeds XML texts to two readers, readTreeFile and readTreeFileWithExpat, and holds both to one
 * result: equal callback logs for well-formed input, TreeFileError from both for the rest. Each
 * text goes to a numbered file in a temporary directory, because the readers take a path. A
 * Recorder turns the visitor callbacks into text lines, so two runs compare as plain string lists.
 * The last two tests look at readTreeFile alone: the line number in its error, and a visitor that
 * stops it.
 */
#include "VdTestCore.h"
#include "platform/text/CodePage.h"
#include "reader/core/tree/TreeFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::reader;

namespace {

// Every node as one line: its attributes as given, and the line it starts on.
class Recorder : public TreeFileVisitor
{
public:
    // The returned string steers the reader: an empty one lets it go on, while any text ends the
    // reading as an error, as visitorStopsTheReading shows.
    QString beginItem(const TreeFileItem &item) override
    {
        // An absent attribute is a null view and prints as "-", while TagString2="" prints as
        // nothing, so the log keeps the two apart.
        auto show = [](QByteArrayView v) {
            return v.isNull() ? QStringLiteral("-") : QString::fromUtf8(v);
        };
        // The multi-argument arg() takes strings, so the integer line number follows in a second
        // call and fills %8, the marker left over.
        log << QStringLiteral("<%1|%2|%3|%4|%5|%6|%7 @%8")
                   .arg(show(item.text), show(item.imageIndex), show(item.stateIndex),
                        show(item.SelectedIndex), show(item.TagString), show(item.TagString2),
                        show(item.TagInt64))
                   .arg(item.line);
        return {};
    }
    // End marks make nesting part of the comparison: C inside B logs <B, <C, >, >, but C after B
    // logs <B, >, <C, >.
    void endItem() override { log << QStringLiteral(">"); }
    QStringList log;
};

QByteArray tree(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tree2xml app=\"x\">\n" + items +
           "\n</tree2xml>\n";
}

} // namespace

class TestTreeFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_files = 0;

    // Returns a value, so QVERIFY cannot be used here; qFatal ends the run instead. The file is
    // closed as f leaves scope, before the caller reads it.
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("t%1.XML").arg(++m_files));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write fixture");
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // What the tree file's reader gives is what a general XML parser gives.
    void readsWhatXmlMeans_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("first"); // the first node's line, as expected

        QTest::newRow("plain") << tree("<item text=\"A\" imageIndex=\"1\" stateIndex=\"2\" "
                                       "SelectedIndex=\"3\" TagString=\"0000000007\" "
                                       "TagString2=\"\" TagInt64=\"4\"/>")
                               << "<A|1|2|3|0000000007||4 @3";
        QTest::newRow("predefined entities")
            << tree("<item text=\"&lt;&gt;&amp;&quot;&apos; Q&amp;A\" TagString=\"1\"/>")
            << "<<>&\"' Q&A|-|-|-|1|-|- @3";
        // 1705 is 0x6A9 (6 x 256 + 10 x 16 + 9), so three spellings give one letter. U+1F600 lies
        // above U+FFFF and needs a surrogate pair in the QString.
        QTest::newRow("character references")
            << tree("<item text=\"&#1705;&#x6A9;&#x6a9;&#x1F600;\" TagString=\"1\"/>")
            << QStringLiteral("<ککک\U0001F600|-|-|-|1|-|- @3");
        // The CR LF pair counts as one line break and gives one space, not two. The node keeps the
        // line of its "<", though its tag runs over several.
        QTest::newRow("line breaks and tabs become spaces, references stay")
            << tree("<item text=\"a\tb\nc\r\nd&#10;e&#9;f\" TagString=\"1\"/>")
            << "<a b c d\ne\tf|-|-|-|1|-|- @3";
        QTest::newRow("single quotes, spaces around =, > in a value")
            << tree("<item text = 'say \"hi\" > 2' TagString\n='1'/>")
            << "<say \"hi\" > 2|-|-|-|1|-|- @3";
        QTest::newRow("comments, instructions, CDATA and text between nodes")
            << tree("<!-- <item text=\"no\"/> --><?pi <item?>\n<node text=\"B\" "
                    "TagString=\"2\">some text &amp; more<![CDATA[<item text=\"no\"/>]]>"
                    "<leaf text=\"C\" TagString=\"3\"></leaf></node>")
            << "<B|-|-|-|2|-|- @4";
        QTest::newRow("byte-order mark")
            << "\xEF\xBB\xBF" + tree("<item text=\"ب\" TagString=\"1\"/>") << "<ب|-|-|-|1|-|- @3";
        QTest::newRow("unknown attributes and an end tag with space")
            << tree("<item other=\"x\" text=\"A\" TagString=\"1\" more='y'></item >")
            << "<A|-|-|-|1|-|- @3";
        // The entity comes from the document type's internal subset, so the reader has to take
        // declarations into account and not just the five predefined names.
        QTest::newRow("declared entity (document type)")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE tree2xml [<!ENTITY lib "
                          "\"Library\">]>\n<tree2xml><item text=\"&lib; one\" "
                          "TagString=\"1\"/></tree2xml>")
            << "<Library one|-|-|-|1|-|- @3";
        {
            QByteArray b = "<?xml version=\"1.0\" encoding=\"windows-1256\"?>\n<tree2xml>\n";
            // Only this part holds letters outside ASCII; the markup around it has the same bytes
            // in windows-1256 and needs no encoding.
            b += text::encode(QStringLiteral("<item text=\"کتاب گلستان &amp; بوستان\" "
                                             "TagString=\"1\"/>"),
                              1256);
            b += "</tree2xml>";
            QTest::newRow("windows-1256") << b << "<کتاب گلستان & بوستان|-|-|-|1|-|- @3";
        }
        QTest::newRow("iso-8859-1")
            << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?>\n<tree2xml>\n<item "
                          "text=\"caf\xE9\" TagString=\"1\"/></tree2xml>")
            << "<café|-|-|-|1|-|- @3";
        {
            // QStringEncoder writes no byte-order mark by default, so the little-endian one, FF
            // FE, is put in front by hand below.
            QStringEncoder utf16(QStringConverter::Utf16LE);
            const QByteArray b =
                utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<tree2xml>\n"
                                     "<item text=\"پ\" TagString=\"1\"/></tree2xml>"));
            QTest::newRow("UTF-16 with a byte-order mark")
                << QByteArray("\xFF\xFE") + b << "<پ|-|-|-|1|-|- @3";
        }
        {
            // Enough nodes that elements and values lie across the reader's chunks.
            QByteArray many;
            // The child's text grows from 0 to 96 letters and starts again, which shifts the nodes
            // against any fixed chunk size. Each round logs two starts and two ends, 120000
            // entries in all.
            for (int i = 0; i < 30000; ++i)
                many += "<item text=\"صفحه &#1705; " + QByteArray::number(i) + "\" TagString=\"" +
                        QByteArray::number(i) + "\"><x text=\"" + QByteArray(i % 97, 'z') +
                        "\"/></item>\n";
            QTest::newRow("larger than a chunk") << tree(many) << "<صفحه ک 0|-|-|-|0|-|- @3";
        }
    }
    void readsWhatXmlMeans()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, first);
        const QString path = write(bytes);
        Recorder ours, general;
        readTreeFile(path, ours);
        readTreeFileWithExpat(path, general);
        // Checked before first(), which must not be called on an empty list.
        QVERIFY(!ours.log.isEmpty());
        // The fixed expectation catches a mistake that both readers share; comparing the logs with
        // each other would let it pass.
        QCOMPARE(ours.log.first(), first);
        QCOMPARE(ours.log.size(), general.log.size());
        QCOMPARE(ours.log, general.log);
    }

    // A file that is not well-formed fails as a whole, as with a general parser.
    void rejectsWhatXmlRejects_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("only a declaration") << QByteArray("<?xml version=\"1.0\"?>\n");
        QTest::newRow("unclosed document element") << QByteArray("<tree2xml><item/>");
        QTest::newRow("truncated in a tag") << QByteArray("<tree2xml><item text=\"a");
        QTest::newRow("mismatched end tag") << tree("<item></node>");
        QTest::newRow("end tag without start") << tree("</item>");
        QTest::newRow("duplicate attribute") << tree("<item text=\"a\" text=\"b\"/>");
        // Uniqueness holds for attributes the visitor is not given, too, so the reader cannot
        // simply skip the names it does not know.
        QTest::newRow("duplicate unknown attribute") << tree("<item x=\"a\" x=\"b\"/>");
        // XML predefines lt, gt, amp, quot and apos; nbsp belongs to HTML and is undefined without
        // a declaration.
        QTest::newRow("undefined entity") << tree("<item text=\"&nbsp;\"/>");
        QTest::newRow("bare ampersand") << tree("<item text=\"a & b\"/>");
        QTest::newRow("invalid character reference") << tree("<item text=\"&#0;\"/>");
        QTest::newRow("upper-case X in a reference") << tree("<item text=\"&#X6a9;\"/>");
        QTest::newRow("surrogate reference") << tree("<item text=\"&#xD800;\"/>");
        QTest::newRow("< in a value") << tree("<item text=\"a<b\"/>");
        QTest::newRow("unquoted value") << tree("<item text=a/>");
        QTest::newRow("no space between attributes") << tree("<item text=\"a\"TagString=\"1\"/>");
        QTest::newRow("control character") << tree("<item text=\"a\x01\"/>");
        // DF opens a two-byte sequence and needs a byte from 80 to BF after it; C7 is outside that
        // range.
        QTest::newRow("invalid UTF-8") << tree("<item text=\"\xDF\xC7\"/>");
        QTest::newRow("text before the document element") << QByteArray("x<tree2xml/>");
        QTest::newRow("second document element") << QByteArray("<tree2xml/><tree2xml/>");
        QTest::newRow("text after the document element") << QByteArray("<tree2xml/>junk");
        // Text between nodes is not passed to the visitor, yet a bad reference in it must still
        // fail the file.
        QTest::newRow("bad entity in text") << tree("<item>a &bogus; b</item>");
        QTest::newRow("unclosed comment") << QByteArray("<tree2xml><!-- never closed");
    }
    void rejectsWhatXmlRejects()
    {
        QFETCH(QByteArray, bytes);
        const QString path = write(bytes);
        Recorder ours, general;
        // Nodes before the error may already have reached the recorder; the test asks only for the
        // exception.
        QVERIFY_THROWS_EXCEPTION(TreeFileError, readTreeFile(path, ours));
        QVERIFY_THROWS_EXCEPTION(TreeFileError, readTreeFileWithExpat(path, general));
    }

    void errorNamesTheLine()
    {
        const QString path = write(tree("<item text=\"a\"/>\n<item text=\"b\" text=\"c\"/>"));
        Recorder r;
        try {
            readTreeFile(path, r);
            QFAIL("no error");
        } catch (const TreeFileError &e) {
            QVERIFY2(e.message().contains(QLatin1String("line 4")), qPrintable(e.message()));
        }
    }

    // The visitor's own refusal ends the reading with its message.
    void visitorStopsTheReading()
    {
        struct Refuser : TreeFileVisitor
        {
            int seen = 0;
            QString beginItem(const TreeFileItem &) override
            {
                // Counts before comparing, so the first node passes with an empty string and the
                // second is refused.
                return ++seen == 2 ? QStringLiteral("no second node") : QString();
            }
            void endItem() override {}
        } refuser;
        const QString path = write(tree("<item/><item/><item/>"));
        try {
            readTreeFile(path, refuser);
            QFAIL("no error");
        } catch (const TreeFileError &e) {
            QVERIFY(e.message().contains(QLatin1String("no second node")));
        }
        // The file has three nodes; a count of 2 shows that the third was not delivered after the
        // refusal.
        QCOMPARE(refuser.seen, 2);
    }
};

VD_TEST_GUILESS_MAIN(TestTreeFile)
#include "tst_treefile.moc"
