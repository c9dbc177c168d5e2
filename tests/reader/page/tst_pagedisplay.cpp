// The page display over a real tree and book database: what each kind of node shows,
// aliases, the sub-description pane, book details, the children list, zoom, panel
// colours and the automatic next page.

#include "PagesOnTree.h"
#include "VdTest.h"
#include "platform/richtext/PlainText.h"
#include "platform/text/DisplayText.h"

#include "platform/ui/MessageBox.h"
#include "reader/core/page/NavigatorPageTree.h"
#include "reader/core/page/PageDisplay.h"
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <cmath>

using namespace vd::reader;

namespace {

// Paragraphs come back joined by "\n", which is why the expected strings below spell out line
// breaks.
QString textOf(const QTextEdit *edit)
{
    return vd::richtext::plainText(*edit->document());
}

// Reads the palette's Window role, so it sees a panel colour set through the palette.
QColor windowColor(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

} // namespace

// QtTest runs init() before a test function or data row and cleanup() after it, so settings, extra
// nodes and dropped tables in one test do not reach the next.
class TestPageDisplay : public QObject
{
    Q_OBJECT

    std::unique_ptr<PageFixture> f;
    std::unique_ptr<NavigatorPageTree> tree;
    // Not owned: the fixture's window deletes the display, so the pointer is dead once cleanup()
    // has reset f.
    PageDisplay *page = nullptr;

    // Valid only between init() and cleanup(), while f holds a fixture.
    TfrmTree &w() { return *f->window; }

    // The panes of the page area that are not hidden.
    QStringList shownPanes()
    {
        // isHidden() reports an explicit hide, whereas isVisible() would be false for the panes of
        // a window that was never shown. PanelSubDsc is not in the list; subDscPane() checks it
        // separately.
        QStringList shown;
        // The braced list needs one common element type, hence the cast of the edit to QWidget.
        // Names come out in the order of this list, which matters when a result is compared with a
        // QStringList.
        for (QWidget *pane : {w().pageArea().PanelLeft, w().pageArea().PanelLeftFree,
                              w().pageArea().PanelBook, w().pageArea().PanelPictureViewer,
                              w().pageArea().PanelmyWebBrowser, w().pageArea().PanelMediaPlayer,
                              static_cast<QWidget *>(w().pageArea().myRichEditFile)})
            if (!pane->isHidden())
                shown << pane->objectName();
        return shown;
    }

    // Loads a page by calling the display directly, without going through the navigator's
    // selection. The code may be short, as "45": the lookup finds the node stored as 0000000045. A
    // code with no node is still passed on, under the title "?".
    void show(const QString &cod, bool play = true)
    {
        const auto node = tree->GetNodeOfCod(cod);
        const QString title = node.isNull() ? QStringLiteral("?") : f->treeView->Items().text(node);
        page->Load_Dsc_And_SubDsc(title, cod, play);
    }

private Q_SLOTS:
    void init()
    {
        // Arguments of node() as the tests rely on them: code, level, parent code, node type,
        // title, text, sub-description, LinkCod and, for the children of 20, a rising number that
        // matches their listed order.
        f = std::make_unique<PageFixture>();
        f->node(10, 1, 0, 1, QStringLiteral("کتاب باغ"));
        // Three ways for a detail to be blank: Moalef is an empty string, NumJeld a single space
        // and ChapCity NULL. Nasher alone has text, which bookWithOnlyNasher() counts on.
        f->sql(QStringLiteral(
            "INSERT INTO BookTreeBookName (Cod, Nam, Moalef, NumJeld, ChapCity, Nasher)"
            " VALUES ('0000000010', 'کتاب باغ', '', ' ', NULL, 'نشر نمونه')"));
        // A book with no BookTreeBookName row, used by bookWithoutDetailsShowsNothing().
        f->node(11, 1, 0, 1, QStringLiteral("کتاب بی‌نشان"));
        // The one page here with child nodes: 21 to 23 name 20 as their parent, and
        // childrenListed() expects them under its text.
        f->node(20, 1, 0, 2, QStringLiteral("فصل"), QStringLiteral("مقدمه"));
        f->node(21, 2, 20, 2, QStringLiteral("یک"), QStringLiteral("صفحه یک"), {}, {}, 1);
        f->node(22, 2, 20, 2, QStringLiteral("دو"), QStringLiteral("صفحه دو"), {}, {}, 2);
        f->node(23, 2, 20, 4, QStringLiteral("سه"), QStringLiteral("صفحه سه"), {}, {}, 3);
        f->node(30, 1, 0, 3, QStringLiteral("بخش"));
        f->node(45, 1, 0, 2, QStringLiteral("اصل"), QStringLiteral("متن چهل و پنج"),
                QStringLiteral("زیرنویس چهل و پنج"));
        // An alias of 45 that also has a text of its own; alias() fails if that text is shown
        // instead of the one of 45.
        f->node(50, 1, 0, 2, QStringLiteral("پیوند"), QStringLiteral("متن خود پیوند"), {},
                QStringLiteral("0000000045"));
        // LinkCod "0" is not blank, yet it must not count as a link: the node shows its own text.
        f->node(51, 1, 0, 2, QStringLiteral("پیوند صفر"), QStringLiteral("متن پنجاه و یک"),
                QStringLiteral("زیر پنجاه و یک"), QStringLiteral("0"));
        // The sub-description is two spaces, not an empty string, so subDscPane() also checks that
        // blanks count as empty.
        f->node(60, 1, 0, 2, QStringLiteral("بی‌زیرنویس"), QStringLiteral("متن شصت"),
                QStringLiteral("  "));
        f->node(61, 1, 0, 2, QStringLiteral("بی‌ردیف"));
        // Four groups are opened and none is closed, so the text would swallow whatever RTF
        // follows it in the page.
        f->node(63, 1, 0, 2, QStringLiteral("شکسته"),
                QStringLiteral(R"({\b unclosed {{{\cf1 text)"));
        // Three closing braces without an opening one, which would end the groups the page itself
        // has open around the text.
        f->node(64, 1, 0, 2, QStringLiteral("بسته زودهنگام"), QStringLiteral(R"(early}}} end)"));
        f->node(65, 1, 0, 2, QStringLiteral("بایت‌ها"), QStringLiteral(R"(\'df\'e5\'ed)"));
        // The tree is read from the rows at this point, so the row of 61 can go only afterwards;
        // deleted earlier, the node would be missing too. Tests that add nodes later call
        // buildTree() again for the same reason.
        f->buildTree();
        // 61 stays in the tree without its BookTree row.
        f->sql(QStringLiteral("DELETE FROM BookTree WHERE Cod='0000000061'"));

        page = showPagesOnTree(*f, tree);
    }

    void cleanup()
    {
        // unreadableDatabaseIsReported() installs an observer that refers to a local list.
        // Clearing it here also covers a test that returns early on a failed check, so that no
        // later message reaches a list that is gone.
        vd::ui::setMessageObserver({});
        tree.reset();
        f.reset();
        page = nullptr;
    }

    void textPage()
    {
        show(QStringLiteral("45"));
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("PanelLeft")});
        QCOMPARE(page->CurrentCod, QStringLiteral("0000000045"));
        QCOMPARE(page->CurrentTitle, QStringLiteral("اصل"));
        QCOMPARE(page->CurrentNode, tree->GetNodeOfCod(u"45"));
        // A page load leaves 1 here; refresh() leaves 0, as the zoom test checks.
        QCOMPARE(page->CurrentPageFlag, 1);
        const QString text = textOf(w().pageArea().RichDsc);
        // Title and text are paragraphs of their own, and both end in a space before the line
        // break, so the expected strings carry " \n".
        QVERIFY2(text.startsWith(QStringLiteral("اصل \nمتن چهل و پنج \n")), qPrintable(text));
        QVERIFY(textOf(w().pageArea().RichSubDsc).startsWith(QStringLiteral("زیرنویس چهل و پنج")));
        QVERIFY(f->commands.isCommandAvailable(25)); // print
        QVERIFY(f->commands.isCommandAvailable(4));
        QVERIFY(f->commands.isCommandAvailable(5));
        // The panes read right to left and cannot be edited.
        QVERIFY(w().pageArea().RichDsc->isReadOnly());
        QCOMPARE(w().pageArea().RichDsc->document()->firstBlock().textDirection(), Qt::RightToLeft);
    }

    void eachNodeType_data()
    {
        QTest::addColumn<QString>("cod");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<bool>("printable");
        QTest::newRow("book") << "10"
                              << "PanelBook" << true;
        QTest::newRow("text page, type 2") << "21"
                                           << "PanelLeft" << true;
        QTest::newRow("text page, type 4") << "23"
                                           << "PanelLeft" << true;
        QTest::newRow("heading") << "30"
                                 << "PanelLeftFree" << false;
    }

    void eachNodeType()
    {
        QFETCH(QString, cod);
        QFETCH(QString, pane);
        QFETCH(bool, printable);
        // Page 45 shows PanelLeft and makes print available, so the heading row proves that both
        // are taken back and not merely never set.
        show(QStringLiteral("45")); // something else first
        show(cod);
        QCOMPARE(shownPanes(), QStringList{pane});
        QCOMPARE(f->commands.isCommandAvailable(25), printable);
    }

    void alias_data()
    {
        QTest::addColumn<QString>("cod");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("subDsc");
        QTest::newRow("LinkCod 0000000045") << "50"
                                            << "پیوند"
                                            << "متن چهل و پنج"
                                            << "زیرنویس چهل و پنج";
        QTest::newRow("LinkCod 0") << "51"
                                   << "پیوند صفر"
                                   << "متن پنجاه و یک"
                                   << "زیر پنجاه و یک";
    }

    void alias()
    {
        QFETCH(QString, cod);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, subDsc);
        show(cod);
        const QString text = textOf(w().pageArea().RichDsc);
        QVERIFY2(text.startsWith(title + QStringLiteral(" \n") + body + QStringLiteral(" \n")),
                 qPrintable(text));
        QVERIFY(textOf(w().pageArea().RichSubDsc).startsWith(subDsc));
        // The page on display is the alias itself.
        QCOMPARE(page->CurrentCod, vd::reader::PadLeft(cod));
        QCOMPARE(page->CurrentTitle, title);
    }

    void subDscPane_data()
    {
        QTest::addColumn<int>("hide");
        QTest::addColumn<int>("showFlag");
        QTest::addColumn<QString>("cod");
        QTest::addColumn<bool>("visible");
        // With SubDscShow at 1 the pane depends on there being a sub-description; at 0 it is shown
        // even when that is blank; SubDscHide at 1 hides it even for 45, which has one.
        QTest::newRow("SubDscShow, empty SubDsc") << 0 << 1 << "60" << false;
        QTest::newRow("SubDscShow, SubDsc") << 0 << 1 << "45" << true;
        QTest::newRow("always, empty SubDsc") << 0 << 0 << "60" << true;
        QTest::newRow("SubDscHide") << 1 << 1 << "45" << false;
        QTest::newRow("no BookTree row") << 0 << 1 << "61" << false;
    }

    void subDscPane()
    {
        QFETCH(int, hide);
        QFETCH(int, showFlag);
        QFETCH(QString, cod);
        QFETCH(bool, visible);
        // Both settings must be in place before the load, since the load decides whether the pane
        // shows.
        w().state().AppRec.SubDscHide = std::uint8_t(hide);
        w().state().AppRec.SubDscShow = std::uint8_t(showFlag);
        show(cod);
        QCOMPARE(!w().pageArea().PanelSubDsc->isHidden(), visible);
        // Handle 0 of a QSplitter is never visible; handle 1 is the bar between its first two
        // widgets and has to come and go with the pane.
        QCOMPARE(!w().pageArea().Splitter2->handle(1)->isHidden(), visible);
    }

    void pageWithoutRowShowsItsTitle()
    {
        // Loading 45 first leaves text in the pane, so the last check can tell whether it was
        // cleared for a page that has no text to replace it.
        show(QStringLiteral("45"));
        show(QStringLiteral("61"));
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("PanelLeft")});
        QCOMPARE(w().pageArea().RichDsc->document()->firstBlock().text().trimmed(),
                 QStringLiteral("بی‌ردیف"));
        QVERIFY(!textOf(w().pageArea().RichDsc).contains(QStringLiteral("چهل")));
    }

    // Stored text that breaks the RTF around it still shows what can be shown.
    void brokenStoredText()
    {
        show(QStringLiteral("63"));
        // The braces leave no trace and the space after \cf1 ends that control word, so "unclosed
        // " and "text" meet with a single space between them.
        QVERIFY(textOf(w().pageArea().RichDsc).contains(QStringLiteral("unclosed text")));
        show(QStringLiteral("64"));
        // Only the part before the stray braces is required to show; nothing is asserted about "
        // end".
        QVERIFY(textOf(w().pageArea().RichDsc).contains(QStringLiteral("early")));
        QCOMPARE(page->CurrentCod, QStringLiteral("0000000064"));
    }

    // Older texts carry code page 1256 bytes, whose yeh and kaf are read as Persian.
    void codePageBytesReadAsPersian()
    {
        show(QStringLiteral("65"));
        // The three bytes are kaf, heh and yeh in code page 1256. The expected letters are the
        // Persian U+06A9 and U+06CC around U+0647, as a paragraph of their own.
        QVERIFY2(textOf(w().pageArea().RichDsc).contains(QStringLiteral("\n\u06A9\u0647\u06CC \n")),
                 qPrintable(textOf(w().pageArea().RichDsc)));
    }

    void bookWithOnlyNasher()
    {
        show(QStringLiteral("10"));
        const QTextDocument *doc = w().pageArea().RichBook->document();
        QCOMPARE(doc->findBlockByNumber(0).text().trimmed(), QStringLiteral("کتاب باغ"));
        // Nasher comes directly in the second block: the blank author, volume and city details
        // must not leave empty lines between it and the title.
        QCOMPARE(doc->findBlockByNumber(1).text().trimmed(), QStringLiteral("نشر نمونه"));
        QCOMPARE(doc->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    }

    void bookWithoutDetailsShowsNothing()
    {
        // Book 10 fills the pane first, so details left over from it would be noticed. For 11 not
        // even the title is shown.
        show(QStringLiteral("10"));
        show(QStringLiteral("11"));
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("PanelBook")});
        QVERIFY(w().pageArea().RichBook->document()->toPlainText().trimmed().isEmpty());
    }

    void childrenListed()
    {
        show(QStringLiteral("20"));
        const QString text = textOf(w().pageArea().RichDsc);
        QVERIFY2(text.contains(QStringLiteral("مقدمه \n>یک\n>دو\n>سه\n")), qPrintable(text));
        // In the page-mark colour.
        const QTextDocument *doc = w().pageArea().RichDsc->document();
        // Block 0 is the title and block 1 the page's own text, so the first child is block 2.
        const QTextBlock child = doc->findBlockByNumber(2);
        QCOMPARE(child.text(), QStringLiteral(">یک"));
        QCOMPARE(child.begin().fragment().charFormat().foreground().color(), QColor(128, 128, 128));
    }

    void unknownCodeChangesNothing()
    {
        show(QStringLiteral("45"));
        // Unlike a blank code, a code without a node is refused as a whole: the title "x" is not
        // taken over and page 45 stays.
        page->Load_Dsc_And_SubDsc(QStringLiteral("x"), QStringLiteral("0000009999"), true);
        QCOMPARE(page->CurrentCod, QStringLiteral("0000000045"));
        QVERIFY(textOf(w().pageArea().RichDsc).contains(QStringLiteral("چهل و پنج")));
    }

    void emptyCodeShowsTheTitleAlone()
    {
        show(QStringLiteral("20"));
        // A code of spaces is accepted and shows just the given title. Page 20 is loaded before it
        // because it has both a text and a children list that could be left behind.
        page->Load_Dsc_And_SubDsc(QStringLiteral("تنها"), QStringLiteral("  "), true);
        const QString text = textOf(w().pageArea().RichDsc);
        QVERIFY2(text.startsWith(QStringLiteral("تنها \n")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1Char('>')));
        QVERIFY(!text.contains(QStringLiteral("مقدمه")));
    }

    void zoomScalesTheTextsAndResetsOnTheNextPage()
    {
        show(QStringLiteral("45"));
        const qreal normal = w().pageArea()
                                 .RichDsc->document()
                                 ->firstBlock()
                                 .begin()
                                 .fragment()
                                 .charFormat()
                                 .fontPointSize();
        // RTF gives font sizes in half points: 18 points is \fs36, and zoom 2/1 makes it \fs72, or
        // 36 points.
        QCOMPARE(normal, 18.0);
        w().state().setZoom(2, 1);
        // The zoom is applied with refresh(), because loading a page resets it to 1/1, as the end
        // of this test checks.
        page->refresh();
        QCOMPARE(page->CurrentPageFlag, 0);
        // The size doubles but \sl300 is the same before and after: the line spacing value is not
        // scaled.
        QVERIFY(page->dscDocument().contains(QStringLiteral(R"(\f0\fs72\sl300)")));
        QVERIFY(page->subDscDocument().contains(QStringLiteral(R"(\f0\fs44\sl300)")));
        QCOMPARE(w().pageArea()
                     .RichDsc->document()
                     ->firstBlock()
                     .begin()
                     .fragment()
                     .charFormat()
                     .fontPointSize(),
                 36.0);
        QCOMPARE(shownPanes(), QStringList{QStringLiteral("PanelLeft")});
        QCOMPARE(w().state().zoomNumerator(), 2);

        show(QStringLiteral("60"));
        QCOMPARE(w().state().zoomNumerator(), 1);
        QCOMPARE(w().state().zoomDenominator(), 1);
        QVERIFY(page->dscDocument().contains(QStringLiteral(R"(\f0\fs36\sl300)")));
    }

    void noAdvancedRow()
    {
        show(QStringLiteral("45"));
        for (QWidget *panel : {w().pageArea().PanelMediaPlayer, w().pageArea().PanelPictureViewer,
                               w().pageArea().PanelLeftFree, w().pageArea().PanelLeft,
                               w().pageArea().PanelSubDsc, w().pageArea().PanelBook})
            QCOMPARE(windowColor(panel), QColor(Qt::black));
        // Without a BookTreeAdvanced row for the page the defaults hold: black panels, no stretch
        // flags and no automatic move.
        QVERIFY(!page->TimerAutoNext->isActive());
        QVERIFY(!page->SmallStretch && !page->BigStretch && !page->AutoMoveTime);
    }

    void panelColorAndStretchFlags()
    {
        // The values follow the order of the column names. The colour has red in its lowest byte,
        // so 0x000000FF is QColor(255, 0, 0), not blue.
        f->advanced(45, QStringLiteral("PanelColor, SmallStretch, BigStretch, AutoMoveMedia"),
                    {0x000000FF, 1, 0, 1});
        // Forgets the command states recorded so far, so that wasSet(4) answers for the load that
        // follows and for nothing before it.
        f->commands.state.clear();
        show(QStringLiteral("45"));
        QCOMPARE(windowColor(w().pageArea().PanelLeft), QColor(255, 0, 0));
        // PanelBook is coloured as well, although page 45 is shown in PanelLeft.
        QCOMPARE(windowColor(w().pageArea().PanelBook), QColor(255, 0, 0));
        QVERIFY(page->SmallStretch);
        QVERIFY(!page->BigStretch);
        QVERIFY(page->AutoMoveMedia);
        // With a stretch flag the zoom commands are left as they were.
        QVERIFY(!f->commands.wasSet(4));
    }

    void automaticNextPage()
    {
        f->advanced(21, QStringLiteral("AutoMoveTime, TimeAutoMoveTime"), {1, 10});
        // Selects through the navigator, which calls the page loader, so that the selected node
        // and the page agree when the move to the next page starts.
        QVERIFY(f->navigator->Select(tree->GetNodeOfCod(u"21")));
        QCOMPARE(page->CurrentCod, QStringLiteral("0000000021"));
        QVERIFY(page->TimerAutoNext->isActive());
        // TimeAutoMoveTime is in seconds and the timer in milliseconds: 10 becomes 10000.
        QCOMPARE(page->TimerAutoNext->interval(), 10000);
        QCOMPARE(page->AutoMoveSeconds, 10);

        // A user stop holds the move back and keeps the timer running.
        page->AutoStopped = true;
        // The timer's handler is called directly, so the test need not wait ten seconds.
        page->TimerAutoNextTimer();
        QCOMPARE(page->CurrentCod, QStringLiteral("0000000021"));
        QVERIFY(page->TimerAutoNext->isActive());

        page->AutoStopped = false;
        page->TimerAutoNextTimer();
        QCOMPARE(page->CurrentCod, QStringLiteral("0000000022"));
        QCOMPARE(f->treeView->Selected(), tree->GetNodeOfCod(u"22"));
        QVERIFY(!page->TimerAutoNext->isActive()); // 22 has no automatic move
    }

    void automaticNextPageSettings_data()
    {
        QTest::addColumn<QVariant>("autoMoveTime");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("armed");
        QTest::addColumn<int>("autoMoveSeconds");
        QTest::newRow("set") << QVariant(1) << 3 << true << 3;
        // The timer starts only with a set flag and a time above zero. The last column shows what
        // is kept besides: with flag 0 the 7 seconds are still read, with a NULL flag they are not
        // and the value is 0.
        QTest::newRow("no seconds") << QVariant(1) << 0 << false << 0;
        QTest::newRow("flag 0") << QVariant(0) << 7 << false << 7;
        QTest::newRow("flag null") << QVariant() << 7 << false << 0;
    }

    void automaticNextPageSettings()
    {
        QFETCH(QVariant, autoMoveTime);
        QFETCH(int, seconds);
        QFETCH(bool, armed);
        QFETCH(int, autoMoveSeconds);
        f->advanced(45, QStringLiteral("AutoMoveTime, TimeAutoMoveTime"), {autoMoveTime, seconds});
        show(QStringLiteral("45"));
        QCOMPARE(page->TimerAutoNext->isActive(), armed);
        QCOMPARE(page->AutoMoveSeconds, autoMoveSeconds);
        // The next page stops the timer.
        show(QStringLiteral("60"));
        QVERIFY(!page->TimerAutoNext->isActive());
    }

    void noteMarksWhenTheOptionIsOn()
    {
        // The stand-alone marker "[*]" is appended to whatever text the display passes in, so
        // finding it right after the body shows both that the function was called and on which
        // text.
        page->setInsertYadDashtPosition(
            [](const QString &text) { return text + QStringLiteral("[*]"); });
        show(QStringLiteral("45"));
        QVERIFY(!textOf(w().pageArea().RichDsc).contains(QStringLiteral("[*]")));
        // The function alone changes nothing; the box has to be ticked as well, and the page is
        // loaded again to pick that up.
        w().userTabs().chkYaddashtOn->setChecked(true);
        show(QStringLiteral("45"));
        QVERIFY(textOf(w().pageArea().RichDsc).contains(QStringLiteral("چهل و پنج[*]")));
    }

    void unreadableDatabaseIsReported()
    {
        QStringList boxes;
        vd::ui::setMessageObserver(
            [&](QMessageBox::Icon, const QString &title, const QString &) { boxes << title; });
        show(QStringLiteral("45"));
        // Page 45 is loaded while the table exists; dropping it makes the next load fail part way,
        // since the settings of a page are read from there.
        f->sql(QStringLiteral("DROP TABLE BookTreeAdvanced"));
        show(QStringLiteral("60"));
        // Comparing the whole list also proves that the failure is reported once and not for
        // several queries.
        QCOMPARE(boxes, QStringList{QStringLiteral("خطا")});
        // The previous page stays.
        QCOMPARE(page->CurrentCod, QStringLiteral("0000000045"));
    }

    void backgroundsFromTheSettings()
    {
        // No page has been loaded yet: the colours are in place from the setup in init().
        QCOMPARE(w().pageArea().RichDsc->palette().color(QPalette::Base), QColor(255, 255, 240));
        QCOMPARE(w().pageArea().RichBook->palette().color(QPalette::Base), QColor(255, 255, 240));
        QCOMPARE(w().pageArea().RichSubDsc->palette().color(QPalette::Base), QColor(230, 230, 230));
    }

    void persianLettersInTitlesAndDetails_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::newRow("Persian language") << true;
        QTest::newRow("Arabic language") << false;
    }
    void persianLettersInTitlesAndDetails()
    {
        // Titles and details as a converted database holds them: Arabic yeh and kaf.
        QFETCH(bool, persian);
        // Written with Arabic kaf (U+0643) and yeh (U+064A). With the Persian setting they are
        // shown as U+06A9 and U+06CC; other letters, such as the one with hamza in the author's
        // name, stay as they are.
        const QString stored = QStringLiteral("كتاب علي");
        f->node(70, 1, 0, 1, stored);
        f->sql(QStringLiteral("INSERT INTO BookTreeBookName (Cod, Nam, Moalef) VALUES "
                              "('0000000070', ?1, ?2)"),
               {stored, QStringLiteral("مؤلف كريمي")});
        f->node(71, 1, 0, 2, stored, QStringLiteral("متن"));
        f->buildTree();
        // Set after the tree is built and before the pages load: the letters are replaced when a
        // page is shown, not when the tree is read.
        w().state().PersianLetters = persian;
        show(QStringLiteral("70"));
        const QString book = textOf(w().pageArea().RichBook);
        show(QStringLiteral("71"));
        const QString dsc = textOf(w().pageArea().RichDsc);
        const QString title = persian ? QStringLiteral("کتاب علی") : stored;
        const QString author =
            persian ? QStringLiteral("مؤلف کریمی") : QStringLiteral("مؤلف كريمي");
        QVERIFY2(book.startsWith(title), qPrintable(book));
        QVERIFY2(book.contains(author), qPrintable(book));
        QVERIFY2(dsc.startsWith(title), qPrintable(dsc));
        // What is stored does not change.
        QCOMPARE(page->CurrentTitle, stored);
    }

    void longTitleIsCutForDisplay()
    {
        const QString title(200000, QChar(0x0628));
        f->node(72, 1, 0, 2, title, QStringLiteral("متن"));
        f->buildTree();
        show(QStringLiteral("72"));
        // The cut is for display only; the display object keeps the title at its full length.
        QCOMPARE(page->CurrentTitle.size(), title.size());
        const QString firstLine = textOf(w().pageArea().RichDsc).section(QLatin1Char('\n'), 0, 0);
        // The extra character is the space that the page puts after a title. The tree label below
        // has no such space, so its limit is the plain one.
        QVERIFY(firstLine.size() <= vd::text::kMaxLabelChars + 1);
        QVERIFY(firstLine.contains(QChar(0x2026)));
        // The tree shows it cut too.
        const QModelIndex index = f->treeView->Items().indexOf(tree->GetNodeOfCod(u"72"));
        QVERIFY(index.data().toString().size() <= vd::text::kMaxLabelChars);
    }

    void zoomLaysTheLargePageOutInSlices()
    {
        // A long page with the library's line spacing: after a zoom the pane shows what
        // is visible, then lays out the rest in slices, the event loop running between
        // them: a timer that asks to run at every turn of the loop runs many times before
        // the last paragraph is laid out (one pass would let it run once or twice).
        w().state().AppRec.LineSpace = QStringLiteral("300");
        QString text;
        const QString sentence =
            QStringLiteral("در این کتاب از تاریخ و فرهنگ ایران سخن رفته است. ");
        // size() counts UTF-16 units, so the loop stops just past 4194304 of them. The running
        // number makes the paragraphs differ from one another.
        for (int p = 0; text.size() < 4 * 1024 * 1024; ++p)
            text += QStringLiteral("{\\cf1 %1} ").arg(p) + sentence.repeated(8) +
                    QStringLiteral("\\par ");
        f->node(74, 1, 0, 2, QStringLiteral("بلند"), text);
        f->buildTree();
        // The pane needs a real size on screen, since the checks below depend on which part of the
        // page is visible and on the viewport height.
        f->showPageArea(700, 500);
        show(QStringLiteral("74"));
        // The second round zooms a page that is already laid out from the first, so a repeated
        // zoom has to go through slices as well.
        for (int zoom = 2; zoom <= 3; ++zoom) {
            w().state().setZoom(zoom, 1);
            page->refresh();
            // Fetched again after refresh(), so the checks look at the document the pane holds
            // now.
            QTextDocument *doc = w().pageArea().RichDsc->document();
            int passes = 0;
            connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                    [&passes] { ++passes; });
            // What shows is laid out when the zoom returns; the rest is not yet.
            QVERIFY(doc->firstBlock().layout()->lineCount() > 0);
            // A block that has not been laid out has no lines, so a line count of zero marks the
            // part still to come.
            QVERIFY(doc->lastBlock().layout()->lineCount() == 0);
            int turns = 0;
            QTimer loop;
            loop.setInterval(0);
            connect(&loop, &QTimer::timeout, this, [&turns] { ++turns; });
            loop.start();
            // Waiting here runs the event loop, which both the remaining slices and the counting
            // timer need. The two minutes are an upper limit; the wait ends as soon as the last
            // paragraph has lines.
            QTRY_VERIFY_WITH_TIMEOUT(doc->lastBlock().layout()->lineCount() > 0, 120000);
            loop.stop();
            QVERIFY2(turns >= 10, qPrintable(QString::number(turns)));
            // The whole document is laid out at the new size, and the pane was told.
            QTRY_VERIFY(passes >= 1);
            QVERIFY(doc->documentLayout()->documentSize().height() >
                    10 * w().pageArea().RichDsc->height());
            // The scroll bar reaches the end of the page (rounded to whole pixels).
            const auto *pane = w().pageArea().RichDsc;
            // The scroll range is the document height less the part in view: a height of 5000 in a
            // viewport of 480 gives a maximum of 4520.
            QTRY_VERIFY(std::abs(pane->verticalScrollBar()->maximum() -
                                 (doc->documentLayout()->documentSize().height() -
                                  pane->viewport()->height())) <= 1);
        }
    }

    void closeLetsGoOfThePageDocuments()
    {
        // A page laid out in idle steps is not laid out again while the window closes.
        QString rows;
        // 2000 rows of two cells; the letters a and b alone make 4000 characters, which the count
        // below must exceed to prove that the whole table was loaded.
        for (int i = 0; i < 2000; ++i)
            rows += QStringLiteral("\\trowd\\cellx2000\\cellx4000 a%1\\cell b\\cell\\row ").arg(i);
        f->node(73, 1, 0, 2, QStringLiteral("جدول"), rows, QStringLiteral("زیر"));
        f->buildTree();
        show(QStringLiteral("73"));
        QVERIFY(w().pageArea().RichDsc->document()->characterCount() > 4000);
        // Closes through the window's own handler, which leaves the widgets alive, so the panes
        // can still be examined; cleanup() destroys them later.
        w().FormClose();
        for (QTextEdit *pane : {w().pageArea().RichDsc, w().pageArea().RichSubDsc,
                                w().pageArea().RichBook, w().pageArea().myRichEditFile})
            QVERIFY(pane->document()->isEmpty());
    }
};

// The Q_OBJECT class is defined in a source file and not in a header, so its moc output has to be
// included here, after the class.
VD_TEST_MAIN(TestPageDisplay)
#include "tst_pagedisplay.moc"
