// Find in page: what is found, with the search's folding; the bar as the reader shows it
// (Ctrl+F, the occurrences painted on the words they are, "n of m", Enter and
// Shift+Enter, Escape), and Ctrl+F staying the search's while the search tab is open.
#include "DemoReader.h"
#include "VdTest.h"
#include "reader/core/ReaderControls.h"
#include "reader/find/PageFind.h"
#include "reader/find/PageFindBar.h"
#include "reader/search/LetterFolding.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>

using namespace vd::reader::find;

namespace {

// Pixels of `color` in the pane's viewport inside `rect`.
int pixelsOf(QTextEdit &pane, const QRect &rect, const QColor &color)
{
    const QImage image = pane.viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    int count = 0;
    const QRect r = rect.intersected(pane.viewport()->rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += image.pixelColor(int(x * ratio), int(y * ratio)) == color ? 1 : 0;
    return count;
}

// The rectangle the pane draws the characters from `position` to `position + length` in
// (one line).
QRect glyphs(const QTextEdit &pane, int position, int length)
{
    QTextCursor from(pane.document());
    from.setPosition(position);
    QTextCursor to(pane.document());
    to.setPosition(position + length);
    const QRect a = pane.cursorRect(from);
    const QRect b = pane.cursorRect(to);
    return QRect(QPoint(qMin(a.left(), b.left()) + 1, a.top() + 1),
                 QPoint(qMax(a.right(), b.right()) - 1, a.bottom() - 1));
}

void type(QWidget *target, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestPageFind : public QObject
{
    Q_OBJECT

private slots:
    void found_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("footnote");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected"); // pane, position pairs
        QTest::newRow("Persian word in both panes")
            << QStringLiteral("کتاب خوب، کتاب نو") << QStringLiteral("کتابخانه")
            << QStringLiteral("کتاب") << QList<int>{0, 0, 0, 10, 1, 0};
        QTest::newRow("Arabic forms typed find Persian letters")
            << QStringLiteral("یک کیف") << QString() << QStringLiteral("\u064A\u0643")
            << QList<int>{0, 0};
        QTest::newRow("Persian letters typed find Arabic forms")
            << QStringLiteral("\u0643\u062A\u0627\u0628 \u0639\u0644\u064A") << QString()
            << QStringLiteral("علی") << QList<int>{0, 5};
        QTest::newRow("Latin without case")
            << QStringLiteral("Rose, rose and ROSE") << QString() << QStringLiteral("rOsE")
            << QList<int>{0, 0, 0, 6, 0, 15};
        QTest::newRow("no overlaps") << QStringLiteral("aaaa") << QString() << QStringLiteral("aa")
                                     << QList<int>{0, 0, 0, 2};
        QTest::newRow("across paragraphs") << QStringLiteral("one\ntwo one") << QString()
                                           << QStringLiteral("one") << QList<int>{0, 0, 0, 8};
        QTest::newRow("blank finds nothing")
            << QStringLiteral("a b") << QString() << QStringLiteral(" ") << QList<int>{};
        QTest::newRow("not there")
            << QStringLiteral("کتاب") << QString() << QStringLiteral("دفتر") << QList<int>{};
    }
    void found()
    {
        QFETCH(QString, page);
        QFETCH(QString, footnote);
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        QTextDocument a(page);
        QTextDocument b(footnote);
        const QList<FoundText> found = findInDocuments({&a, &b}, text);
        QList<int> got;
        for (const FoundText &f : found) {
            got << f.pane << f.position;
            QCOMPARE(f.length, int(text.size()));
            // The found characters are the ones the text names, as the pane holds them.
            const QString held = (f.pane == 0 ? a : b).toPlainText().mid(f.position, f.length);
            QCOMPARE(vd::reader::search::foldLetters(held).toCaseFolded(),
                     vd::reader::search::foldLetters(text).toCaseFolded());
        }
        QCOMPARE(got, expected);
    }

    void position()
    {
        FindPosition p;
        QCOMPARE(p.current(), -1);
        p.next();
        QCOMPARE(p.current(), -1);
        p.reset({{0, 1, 1}, {0, 5, 1}, {1, 0, 1}});
        QCOMPARE(p.count(QStringLiteral("%1 of %2")), QStringLiteral("1 of 3"));
        p.next();
        p.next();
        QCOMPARE(p.current(), 2);
        p.next();
        QCOMPARE(p.current(), 0); // round to the first
        p.previous();
        QCOMPARE(p.current(), 2); // and back to the last
    }

    // The bar in the reader, on a page of the demo library: a word the page spells with
    // Persian letters found by its Arabic forms, and (the page's text turned into the Arabic
    // forms, as texts that went through code page 1256 hold them) the other way round.
    void barOnThePage_data()
    {
        QTest::addColumn<bool>("arabicPage");
        QTest::newRow("Persian page, Arabic forms typed") << false;
        QTest::newRow("Arabic-form page, Persian letters typed") << true;
    }
    void barOnThePage()
    {
        QFETCH(bool, arabicPage);
        vd::test::DemoReaderOptions o;
        o.waitActive = true;
        if (arabicPage)
            o.edit = [](const QString &, vd::db::Database &book) {
                book.execute("UPDATE BookTree SET Dsc = replace(replace(Dsc, 'ی', 'ي'), 'ک', 'ك'),"
                             " SubDsc = replace(replace(SubDsc, 'ی', 'ي'), 'ک', 'ك')"
                             " WHERE Cod = (SELECT HomeTreeCod FROM App)");
            };
        auto r = vd::test::startDemoReader(o);
        QVERIFY(r);
        QTextEdit &pane = *r->w->pageArea().RichDsc;
        QVERIFY(pane.isVisible());
        // A word of the home page with a yeh or kaf, as the pane shows it; typed with the
        // other form of those letters.
        const QChar yeh = arabicPage ? QChar(0x064A) : QChar(0x06CC);
        const QChar kaf = arabicPage ? QChar(0x0643) : QChar(0x06A9);
        QString word;
        for (const QString &w : pane.toPlainText().split(
                 QRegularExpression(QStringLiteral("[^\\w\\x{200C}]+"),
                                    QRegularExpression::UseUnicodePropertiesOption),
                 Qt::SkipEmptyParts)) {
            if (w.size() >= 4 && (w.contains(yeh) || w.contains(kaf))) {
                word = w;
                break;
            }
        }
        QVERIFY2(!word.isEmpty(), "the home page shows no word with that yeh or kaf");
        QString typed = word;
        typed.replace(yeh, arabicPage ? QChar(0x06CC) : QChar(0x064A))
            .replace(kaf, arabicPage ? QChar(0x06A9) : QChar(0x0643));
        QVERIFY(typed != word);

        QTest::keyClick(r->w.get(), Qt::Key_F, Qt::ControlModifier);
        auto *text = r->w->findChild<QLineEdit *>(QStringLiteral("txtFind"));
        auto *count = r->w->findChild<QLabel *>(QStringLiteral("lblFindCount"));
        QVERIFY(text && count);
        QTRY_VERIFY(text->hasFocus());
        QVERIFY(text->isVisible());
        QCOMPARE(text->parentWidget()->layoutDirection(), Qt::RightToLeft);
        type(text, typed);

        // Every occurrence as the page spells it, in the page and its footnote.
        const QTextEdit &footnote = *r->w->pageArea().RichSubDsc;
        int occurrences = 0;
        QList<int> inPage;
        for (const QTextEdit *p : {static_cast<const QTextEdit *>(&pane), &footnote}) {
            const QString t = p->toPlainText();
            for (qsizetype at = t.indexOf(word); at >= 0; at = t.indexOf(word, at + word.size())) {
                ++occurrences;
                if (p == &pane)
                    inPage << int(at);
            }
        }
        QVERIFY(!inPage.isEmpty());
        QTRY_COMPARE(count->text(), QStringLiteral("1 از %1").arg(occurrences));

        // Painted on the word: the current occurrence's colour inside its glyphs, the
        // others' colour inside theirs, neither on a word that is no occurrence.
        const QRect first = glyphs(pane, inPage.first(), int(word.size()));
        QTRY_VERIFY(pixelsOf(pane, first, TPageFindBar::currentColor()) > first.width());
        for (int i = 1; i < inPage.size(); ++i) {
            const QRect other = glyphs(pane, inPage.at(i), int(word.size()));
            if (pane.viewport()->rect().contains(other))
                QVERIFY(pixelsOf(pane, other, TPageFindBar::hitColor()) > other.width());
        }
        const QString plain = pane.toPlainText();
        int elsewhere = -1;
        for (int i = 0; i + 1 < plain.size() && elsewhere < 0; ++i) {
            const bool inHit = std::any_of(inPage.cbegin(), inPage.cend(), [&](int at) {
                return i + 1 >= at && i <= at + word.size();
            });
            if (!inHit && plain.at(i).isLetter() && plain.at(i + 1).isLetter())
                elsewhere = i;
        }
        QVERIFY(elsewhere >= 0);
        const QRect plainGlyphs = glyphs(pane, elsewhere, 1);
        QCOMPARE(pixelsOf(pane, plainGlyphs, TPageFindBar::hitColor()) +
                     pixelsOf(pane, plainGlyphs, TPageFindBar::currentColor()),
                 0);

        // Enter and Shift+Enter move, round; Escape closes and takes the colours away.
        if (occurrences > 1) {
            QTest::keyClick(text, Qt::Key_Return);
            QCOMPARE(count->text(), QStringLiteral("2 از %1").arg(occurrences));
            QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier);
        }
        QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(count->text(), QStringLiteral("%1 از %1").arg(occurrences));
        QTest::keyClick(text, Qt::Key_Escape);
        QVERIFY(!text->isVisible());
        QVERIFY(pane.extraSelections().isEmpty());
        QTRY_COMPARE(pixelsOf(pane, first, TPageFindBar::currentColor()), 0);
    }

    // With the search tab open, Ctrl+F is the search's: its text box takes the focus.
    void searchTabKeepsCtrlF()
    {
        vd::test::DemoReaderOptions o;
        o.waitActive = true;
        auto r = vd::test::startDemoReader(o);
        QVERIFY(r);
        QTabWidget *tabs = r->w->sidePanel().myPageControl;
        tabs->setCurrentWidget(r->w->sidePanel().TabSheetSearch);
        QTest::keyClick(r->w.get(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(r->w->searchTab().txtSearch->hasFocus());
        auto *text = r->w->findChild<QLineEdit *>(QStringLiteral("txtFind"));
        QVERIFY(text && !text->isVisible());
    }
};

VD_TEST_MAIN(TestPageFind)
#include "tst_page_find.moc"
