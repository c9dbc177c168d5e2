// The reading preferences: loading and saving the Setting row, the defaults and their
// enabling, the size box rule and the refused size.

#include "NotesFixture.h"
#include "VdTest.h"
#include "platform/text/StoredColor.h"
#include "platform/ui/MessageBox.h"
#include "reader/notes/TPanelUtility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace vd::reader;

namespace {

// Three fonts whose Cods (1, 7, 9) differ from their rows (0, 1, 2), so a test notices when a row
// is stored where a Cod belongs, or the other way round.
FontTable fontTable()
{
    FontTable t;
    const char *rows[][2] = {{"1", "Tahoma"}, {"7", "Noto Naskh Arabic"}, {"9", "DejaVu Sans"}};
    for (const auto &r : rows) {
        std::array<QString, 8> entry;
        entry[0] = QLatin1String(r[0]);
        entry[1] = QLatin1String(r[1]);
        // Taken before the push, the count is the row this entry is about to get: Cod 9 is entered
        // with two rows present and maps to row 2.
        t.FontRowByCod[size_t(entry[0].toInt())] = t.FontCount();
        t.rows.push_back(entry);
        t.untrimmedNames << entry[1];
    }
    return t;
}

// The fonts here are rows of fontTable(), not Cods: body row 1 is Noto Naskh Arabic (Cod 7), title
// row 0 is Tahoma, the sub text's row 2 is DejaVu Sans. Sizes and colours all differ, so values
// swapped between the boxes show up.
PreferenceDefaults defaults()
{
    PreferenceDefaults d;
    d.dscFont = 1;
    d.dscTitleFont = 0;
    d.subDscFont = 2;
    d.dscSize = 14;
    d.dscTitleSize = 18;
    d.subDscSize = 11;
    d.dscBack = QColor(250, 240, 200);
    d.subDscBack = QColor(200, 220, 250);
    return d;
}

// One preferences panel over its own user database, with counters for its signals and a list of
// the messages shown. The member order matters: panel is built from host, user, table and fonts,
// so they must be declared before it and are destroyed after it.
struct Panel
{
    NotesLibrary library;
    vd::db::Database user = library.openUser();
    FontTable table = fontTable();
    PageFonts fonts;
    QWidget host;
    TPanelUtility panel{createUtilityControls(&host), user, table, fonts, defaults()};
    int applied = 0, rebuilt = 0;
    std::vector<QString> errors;
    Panel()
    {
        QObject::connect(&panel, &TPanelUtility::fontsApplied, [this] { ++applied; });
        QObject::connect(&panel, &TPanelUtility::pageRebuildRequested, [this] { ++rebuilt; });
        // Collects the message texts, so that a test can count them and check their wording.
        vd::ui::setMessageObserver([this](QMessageBox::Icon, const QString &, const QString &text) {
            errors.push_back(text);
        });
    }
    // The observer's lambda holds this, so it has to be taken away before the object goes.
    ~Panel() { vd::ui::setMessageObserver({}); }
    // Reads the row straight from the database, not through the panel. The order is body, sub
    // text, title for both the Cods and the sizes, unlike choose(), which takes body, title, sub
    // text. The result is empty when there is no row.
    QVariantList stored()
    {
        vd::db::Statement s = user.prepare(QStringLiteral(
            "SELECT DscFontCod, SubDscFontCod, DscTitleFontCod, DscColor, SubDscColor, "
            "DscFontSize, SubDscFontSize, DscTitleFontSize, DefaultColor FROM Setting"));
        if (!s.next())
            return {};
        QVariantList v;
        for (int i = 0; i < 9; ++i)
            v << s.value(i);
        return v;
    }
    void choose(int dsc, int title, int sub, const QString &dscSize, const QString &titleSize,
                const QString &subSize)
    {
        // setCurrentIndex from code does not emit activated, so the rule that fills an empty size
        // box stays out of play here; sizeBoxRule() emits that signal itself.
        panel.cboDscFont->setCurrentIndex(dsc);
        panel.cboDscTitleFont->setCurrentIndex(title);
        panel.cboSubDscFont->setCurrentIndex(sub);
        panel.txtDscFontSize->setText(dscSize);
        panel.txtDscTitleFontSize->setText(titleSize);
        panel.txtSubDscFontSize->setText(subSize);
        panel.DscColorBox->select(QColor(Qt::yellow));
        panel.SubDscColorBox->select(QColor(10, 20, 30)); // not a standard colour
    }
};

// The number expected in a colour column of Setting, as a qint64 to stand in the list compared
// with Panel::stored().
qint64 stored(const QColor &c)
{
    return qint64(vd::text::encodeStoredColor(c));
}

} // namespace

// Each test builds its own Panel, so nothing stored or shown in one reaches the next. A slot
// ending in _data supplies the rows for the test it is named after.
class TestNotesPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveStoresAndApplies()
    {
        Panel p;
        // Rows 2, 1, 0 are Cods 9, 7, 1, which the stored row lists as 9, 1, 7 because the sub
        // text comes before the title. The spaces around 20 check that a size is trimmed before it
        // is read.
        p.choose(2, 1, 0, QStringLiteral("12"), QStringLiteral(" 20 "), QStringLiteral("9"));
        p.panel.cmdOk->click();
        QCOMPARE(p.stored(), (QVariantList{9, 1, 7, stored(Qt::yellow), stored(QColor(10, 20, 30)),
                                           12, 9, 20, 0}));
        QCOMPARE(p.fonts.Dsc.face, QStringLiteral("DejaVu Sans"));
        QCOMPARE(p.fonts.Dsc.size, 12);
        QCOMPARE(p.fonts.DscTitle.face, QStringLiteral("Noto Naskh Arabic"));
        QCOMPARE(p.fonts.DscTitle.size, 20);
        QCOMPARE(p.fonts.SubDsc.face, QStringLiteral("Tahoma"));
        QCOMPARE(p.fonts.SubDsc.size, 9);
        QCOMPARE(p.fonts.DscBackColor, QColor(Qt::yellow));
        QCOMPARE(p.fonts.SubDscBackColor, QColor(10, 20, 30));
        QCOMPARE(p.rebuilt, 1);
        QVERIFY(p.errors.empty());
    }

    // With the defaults checked: the lists, sizes and colours are stored as they stand,
    // with DefaultColor 1, and the display takes the book's and the skin's choices.
    void defaultsChecked()
    {
        Panel p;
        p.choose(2, 1, 0, QStringLiteral("12"), QStringLiteral("20"), QStringLiteral("9"));
        // The click on the label switches the check box; the second click at the end of the test
        // switches it back and enables the controls again.
        p.panel.lblDefaultClick();
        QVERIFY(p.panel.chkDefault->isChecked());
        for (QWidget *w : std::initializer_list<QWidget *>{
                 p.panel.cboDscFont, p.panel.cboDscTitleFont, p.panel.cboSubDscFont,
                 p.panel.txtDscFontSize, p.panel.txtDscTitleFontSize, p.panel.txtSubDscFontSize,
                 p.panel.cboDscColor, p.panel.cboSubDscColor})
            QVERIFY(!w->isEnabled());
        p.panel.cmdOk->click();
        // The same row as without the defaults except for the final 1: checking the box does not
        // overwrite the user's own choice, it only changes what is displayed.
        QCOMPARE(p.stored(), (QVariantList{9, 1, 7, stored(Qt::yellow), stored(QColor(10, 20, 30)),
                                           12, 9, 20, 1}));
        // From here on the values are those of defaults(): font rows 1, 0 and 2 with sizes 14, 18
        // and 11, none of them the ones chosen above.
        QCOMPARE(p.fonts.Dsc.face, QStringLiteral("Noto Naskh Arabic"));
        QCOMPARE(p.fonts.Dsc.size, 14);
        QCOMPARE(p.fonts.DscTitle.face, QStringLiteral("Tahoma"));
        QCOMPARE(p.fonts.DscTitle.size, 18);
        QCOMPARE(p.fonts.SubDsc.face, QStringLiteral("DejaVu Sans"));
        QCOMPARE(p.fonts.SubDsc.size, 11);
        QCOMPARE(p.fonts.DscBackColor, defaults().dscBack);
        QCOMPARE(p.fonts.SubDscBackColor, defaults().subDscBack);
        p.panel.lblDefaultClick();
        QVERIFY(p.panel.cboDscFont->isEnabled());
    }

    // "انصراف" brings the stored values back, also in the displayed fonts.
    void cancelRestoresStored()
    {
        Panel p;
        p.choose(2, 1, 0, QStringLiteral("12"), QStringLiteral("20"), QStringLiteral("9"));
        p.panel.cmdOk->click();
        const PreferenceValues saved = p.panel.values();
        p.choose(0, 0, 1, QStringLiteral("30"), QStringLiteral("31"), QStringLiteral("32"));
        p.panel.chkDefault->setChecked(true);
        // The displayed fonts are spoiled directly, behind the panel's back, so they can only come
        // right again if cancelling applies the stored values and does not merely refill the
        // controls.
        p.fonts.Dsc.face = QStringLiteral("changed");
        p.fonts.Dsc.size = 99;
        // Counted from here because earlier steps may already have emitted the signal.
        const int appliedBefore = p.applied;
        p.panel.cmdCancel->click();
        QCOMPARE(p.panel.values(), saved);
        QVERIFY(!p.panel.chkDefault->isChecked());
        QVERIFY(p.panel.cboDscFont->isEnabled());
        QCOMPARE(p.fonts.Dsc.face, QStringLiteral("DejaVu Sans"));
        QCOMPARE(p.fonts.Dsc.size, 12);
        QCOMPARE(p.applied, appliedBefore + 1);
    }

    // No stored body font: nothing is loaded or applied, the controls keep their values.
    void nothingStored_data()
    {
        QTest::addColumn<QString>("dscFontCod");
        QTest::newRow("empty") << QStringLiteral("NULL");
        QTest::newRow("zero") << QStringLiteral("0");
    }
    void nothingStored()
    {
        QFETCH(QString, dscFontCod);
        Panel p;
        // The size and the default flag are stored on purpose: if the load went on despite the
        // missing font, the box would show 40 and the check box would be on. The argument goes in
        // as SQL text, so NULL is a real null.
        p.user.execute(QStringLiteral("UPDATE Setting SET DscFontCod = %1, DscFontSize = 40, "
                                      "DefaultColor = 1")
                           .arg(dscFontCod));
        p.panel.txtDscFontSize->setText(QStringLiteral("5"));
        p.fonts.Dsc.face = QStringLiteral("book");
        p.panel.LoadUserColorFont();
        QCOMPARE(p.panel.txtDscFontSize->text(), QStringLiteral("5"));
        QVERIFY(!p.panel.chkDefault->isChecked());
        QCOMPARE(p.fonts.Dsc.face, QStringLiteral("book"));
        QCOMPARE(p.applied, 0);
    }

    // A size that is not a whole number stops "تائيد" before anything is stored; the
    // fonts before the failing box have their new values.
    void refusedSize_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("titleApplied");
        QTest::newRow("body not a number") << QStringLiteral("20") << QStringLiteral("12a") << true;
        QTest::newRow("title empty") << QString() << QStringLiteral("12") << false;
        // Zero is a whole number but is refused all the same, as a font size must be above it.
        QTest::newRow("body zero") << QStringLiteral("20") << QStringLiteral("0") << true;
    }
    void refusedSize()
    {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(bool, titleApplied);
        Panel p;
        const QVariantList before = p.stored();
        // choose() takes the body size before the title size, the reverse of the data columns.
        p.choose(2, 1, 0, body, title, QStringLiteral("9"));
        p.panel.cmdOk->click();
        QCOMPARE(p.stored(), before);
        QCOMPARE(p.errors.size(), size_t(1));
        QCOMPARE(p.rebuilt, 0);
        // The boxes are read in the order title, body, sub text. With title 20 and body 12a the
        // title already has its 20 when the body fails; with an empty title nothing gets that far
        // and the size is still the initial 0.
        QCOMPARE(p.fonts.DscTitle.size, titleApplied ? 20 : 0);
        // The fonts after the failing box keep what they had.
        QCOMPARE(p.fonts.Dsc.face.isEmpty(), !titleApplied);
        // The body's face is set before its size is read, so a refused body size leaves the new
        // face beside the old size 0.
        QCOMPARE(p.fonts.Dsc.size, 0);
        QVERIFY(p.fonts.SubDsc.face.isEmpty());
    }

    // Sizes stored by hand or by another program that the tab would refuse: the book's
    // sizes take their place in the fonts and in the tab, the reader says so once in its
    // own words (not the conversion error's), and the next "تائيد" stores a usable row.
    void storedSizesRefused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("negative") << QStringLiteral("-5");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("huge") << QStringLiteral("100000");
        QTest::newRow("text") << QStringLiteral("'abc'");
        QTest::newRow("NULL") << QStringLiteral("NULL");
    }
    void storedSizesRefused()
    {
        QFETCH(QString, value);
        Panel p;
        // Both %1 places take the same value, so the body and sub text sizes are bad together
        // while the title's 20 stays usable.
        p.user.execute(QStringLiteral("UPDATE Setting SET DscFontCod = 9, SubDscFontCod = 1, "
                                      "DscTitleFontCod = 7, DscFontSize = %1, "
                                      "DscTitleFontSize = 20, SubDscFontSize = %1, "
                                      "DefaultColor = 0")
                           .arg(value));
        p.panel.fillFontLists();
        p.panel.LoadUserColorFont();
        // Two sizes are refused, but they are told in a single message.
        QCOMPARE(p.errors.size(), size_t(1));
        QVERIFY2(!p.errors[0].contains(QStringLiteral("valid integer")), qPrintable(p.errors[0]));
        QVERIFY2(p.errors[0].contains(QStringLiteral("اندازه قلم")), qPrintable(p.errors[0]));
        // The book's sizes for the two refused boxes; the usable one is kept.
        QCOMPARE(p.fonts.Dsc.size, defaults().dscSize);
        QCOMPARE(p.fonts.SubDsc.size, defaults().subDscSize);
        QCOMPARE(p.fonts.DscTitle.size, 20);
        QCOMPARE(p.fonts.Dsc.face, QStringLiteral("DejaVu Sans"));
        QCOMPARE(p.panel.txtDscFontSize->text(), QString::number(defaults().dscSize));
        // Loaded again (the tab shown): not told again.
        p.panel.LoadUserColorFont();
        QCOMPARE(p.errors.size(), size_t(1));
        // The next save mends the row: loaded anew, nothing to tell.
        p.panel.cmdOk->click();
        QCOMPARE(p.errors.size(), size_t(1));
        const QVariantList row = p.stored();
        QCOMPARE(row.at(5).toInt(), defaults().dscSize);
        QCOMPARE(row.at(6).toInt(), defaults().subDscSize);
        QCOMPARE(row.at(7).toInt(), 20);
        // Its constructor puts its own observer in place, so messages from here on land in
        // again.errors, not in p.errors.
        Panel again;
        // A second panel on the mended database of p, standing for the next start: it has not told
        // of anything yet, so its silence comes from the row and not from having spoken before.
        TPanelUtility fresh{createUtilityControls(&again.host), p.user, again.table, again.fonts,
                            defaults()};
        fresh.fillFontLists();
        fresh.LoadUserColorFont();
        QVERIFY(again.errors.empty());
        QCOMPARE(again.fonts.Dsc.size, defaults().dscSize);
    }

    // Choosing a font while its size box is empty puts "10" there.
    void sizeBoxRule()
    {
        Panel p;
        p.panel.txtDscTitleFontSize->setText(QStringLiteral("16"));
        p.panel.txtDscFontSize->setText(QStringLiteral("   "));
        // Emits the signal as a user's pick in the list would. Only blanks count as empty, so the
        // body box gets 10, as does the untouched sub text box, while the title keeps its 16.
        p.panel.cboDscFont->activated(1);
        p.panel.cboDscTitleFont->activated(1);
        p.panel.cboSubDscFont->activated(1);
        QCOMPARE(p.panel.txtDscFontSize->text(), QStringLiteral("10"));
        QCOMPARE(p.panel.txtDscTitleFontSize->text(), QStringLiteral("16"));
        QCOMPARE(p.panel.txtSubDscFontSize->text(), QStringLiteral("10"));
        QCOMPARE(sizeAfterFontChosen(QStringLiteral("8")), QStringLiteral("8"));
    }

    // Before anything is stored the colour boxes show the backgrounds in use.
    void colourBoxesStartWithTheDefaults()
    {
        Panel p;
        QCOMPARE(p.panel.DscColorBox->selected(), defaults().dscBack);
        QCOMPARE(p.panel.SubDscColorBox->selected(), defaults().subDscBack);
        // Stands in for the colour dialog, which would otherwise wait for a user; the last entry
        // of the list is the one that asks for a custom colour.
        p.panel.DscColorBox->setChooseCustom([](const QColor &) { return QColor(1, 2, 3); });
        p.panel.cboDscColor->activated(p.panel.cboDscColor->count() - 1);
        QCOMPARE(p.panel.DscColorBox->selected(), QColor(1, 2, 3));
        p.panel.DscColorBox->select(QColor(Qt::blue)); // a standard colour by its name
        QCOMPARE(p.panel.cboDscColor->currentText(), QStringLiteral("Blue"));
    }

    // A list with nothing selected stores, and uses, the book's default font.
    void listWithoutSelection()
    {
        Panel p;
        p.choose(-1, 1, 0, QStringLiteral("12"), QStringLiteral("20"), QStringLiteral("9"));
        // Makes sure the list really has no selection, since otherwise the checks below would not
        // test the fallback.
        QCOMPARE(p.panel.cboDscFont->currentIndex(), -1);
        p.panel.cmdOk->click();
        // Cod 7 is row 1 of the table, the body font in defaults(), although the defaults box is
        // not checked.
        QCOMPARE(p.stored().at(0).toInt(), 7);
        QCOMPARE(p.fonts.Dsc.face, QStringLiteral("Noto Naskh Arabic"));
    }

    // Applying the stored preferences and filling the tab are separate steps: the first sets the
    // fonts and leaves the boxes empty, the second fills the boxes, once.
    void tabShownFillsOnce()
    {
        Panel p;
        p.user.execute(QStringLiteral("UPDATE Setting SET DscFontCod = 9, SubDscFontCod = 1, "
                                      "DscTitleFontCod = 7, DscFontSize = 13, SubDscFontSize = 8, "
                                      "DscTitleFontSize = 15, DscColor = 255, SubDscColor = 0, "
                                      "DefaultColor = 0"));
        p.panel.SetinitPreferences(); // applied at start, the tab filled later
        QCOMPARE(p.fonts.Dsc.size, 13);
        QCOMPARE(p.fonts.DscBackColor, QColor(Qt::red));
        QCOMPARE(p.panel.txtDscFontSize->text(), QString());
        p.panel.tabShown();
        // The stored Cods are turned back into list rows: 9 selects row 2 and 7 selects row 1.
        QCOMPARE(p.panel.cboDscFont->currentIndex(), 2);
        QCOMPARE(p.panel.cboDscTitleFont->currentIndex(), 1);
        QCOMPARE(p.panel.txtDscFontSize->text(), QStringLiteral("13"));
        QCOMPARE(p.panel.DscColorBox->selected(), QColor(Qt::red));
        QCOMPARE(p.panel.SubDscColorBox->selected(), QColor(Qt::black));
        // An edit not yet saved, which a second fill from the database would turn back into 13.
        p.panel.txtDscFontSize->setText(QStringLiteral("17"));
        p.panel.tabShown(); // filled already: left alone
        QCOMPARE(p.panel.txtDscFontSize->text(), QStringLiteral("17"));
    }
};

// The moc file included next is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
VD_TEST_MAIN(TestNotesPreferences)
#include "tst_notes_preferences.moc"
