// The reader opened from a row of the shelf's search: at the row's page, with the hits of
// the search coloured on the words the page shows, also when the text was typed with the
// Arabic forms of the letters the page spells in Persian.
#include "DemoReader.h"
#include "VdTest.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/ReaderControls.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// The positions of `word` in the pane's text, as the reader shows it.
QList<int> positionsOf(const QTextEdit &pane, const QString &word)
{
    QList<int> positions;
    const QString text = pane.document()->toPlainText();
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
        positions << int(at);
    return positions;
}

QColor colourAt(const QTextEdit &pane, int position)
{
    QTextCursor cursor(pane.document());
    cursor.setPosition(position + 1); // the format of the character before the cursor
    return cursor.charFormat().foreground().color();
}

} // namespace

class TestShelfReader : public QObject
{
    Q_OBJECT

private slots:
    void startPageWithHits_data()
    {
        QTest::addColumn<bool>("arabicForms");
        QTest::newRow("as the page spells it") << false;
        QTest::newRow("typed with Arabic yeh and kaf") << true;
    }
    void startPageWithHits()
    {
        QFETCH(bool, arabicForms);
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        const QTextEdit &pane = *r->w->pageArea().RichDsc;
        // A text page other than the home page, and a word of its text with a Persian yeh
        // or kaf, taken from what the pane shows.
        QString code;
        QString word;
        QString home;
        {
            auto book = vd::db::Database::open(r->path() + QStringLiteral("/VellaDex.vdb"),
                                               vd::db::Database::Mode::ReadOnly);
            auto pages = book.prepare(QStringLiteral(
                "SELECT Cod FROM BookTree WHERE Type IN (2, 4) AND LangCod IN (0, 1) AND "
                "Cod <> (SELECT HomeTreeCod FROM App) ORDER BY Cod"));
            auto app = book.prepare(QStringLiteral("SELECT HomeTreeCod FROM App"));
            QVERIFY(app.next());
            home = vd::reader::PadLeft(app.text(0));
            while (word.isEmpty() && pages.next()) {
                QVERIFY(vd::reader::openStartPage(*r->parts, pages.text(0)));
                const QStringList words = pane.toPlainText().split(
                    QRegularExpression(QStringLiteral("[^\\w\\x{200C}]+"),
                                       QRegularExpression::UseUnicodePropertiesOption),
                    Qt::SkipEmptyParts);
                for (const QString &w : words) {
                    if (w.size() >= 4 && (w.contains(QChar(0x06CC)) || w.contains(QChar(0x06A9)))) {
                        code = pages.text(0);
                        word = w;
                        break;
                    }
                }
            }
        }
        QVERIFY2(!word.isEmpty(), "no page with a word of Persian yeh or kaf");
        // Back home, then the page as the shelf's row opens it.
        QVERIFY(r->go(home));
        QString typed = word;
        if (arabicForms)
            typed.replace(QChar(0x06CC), QChar(0x064A)).replace(QChar(0x06A9), QChar(0x0643));
        QVERIFY(vd::reader::openStartPage(*r->parts, code, typed));
        QCOMPARE(r->node(), code);

        const QList<int> hits = positionsOf(pane, word);
        QVERIFY(!hits.isEmpty());
        for (int at : hits) {
            for (int i = 0; i < word.size(); ++i)
                QCOMPARE(colourAt(pane, at + i), QColor(Qt::red));
        }
        // Words that are no hits keep their colour.
        const QString text = pane.toPlainText();
        int other = -1;
        for (int i = 0; i < text.size() && other < 0; ++i) {
            const bool inHit = std::any_of(hits.cbegin(), hits.cend(),
                                           [&](int at) { return i >= at && i < at + word.size(); });
            if (!inHit && text.at(i).isLetter())
                other = i;
        }
        QVERIFY(other >= 0);
        QVERIFY(colourAt(pane, other) != QColor(Qt::red));
        // The first hit is in view, where the pane draws the word.
        QTextCursor first(pane.document());
        first.setPosition(hits.first());
        const QRect glyph = pane.cursorRect(first);
        QVERIFY2(pane.viewport()->rect().contains(glyph.center()),
                 qPrintable(QStringLiteral("%1,%2").arg(glyph.x()).arg(glyph.y())));
    }

    void noSuchPage()
    {
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        const QString before = r->node();
        QVERIFY(
            !vd::reader::openStartPage(*r->parts, QStringLiteral("1999999"), QStringLiteral("x")));
        QCOMPARE(r->node(), before);
    }
};

VD_TEST_MAIN(TestShelfReader)
#include "tst_shelf_reader.moc"
