// The demo library's rich pages through the reader's own start-up pieces: the book built
// by the library tool, the settings and font table read from it, the tree from BookTree,
// and the page display with its viewers.

#include "VdTest.h"
#include "controls/image/TLumoImageEx.h"
#include "controls/tree/TLumoTreeView.h"
#include "platform/db/Sqlite.h"
#include "platform/richtext/PlainText.h"
#include "reader/core/ReaderData.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/viewers/FileViewers.h"
#include "reader/viewers/PageDisplayInstall.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>

using namespace vd::reader;

namespace {

// Looks at the root frame's direct children, so a table nested in a cell of another table is not
// counted. The cast gives null for frames that are not tables.
QList<QTextTable *> tablesOf(const QTextDocument *doc)
{
    QList<QTextTable *> tables;
    for (QTextFrame *frame : doc->rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables << table;
    return tables;
}

// A picture in a QTextDocument is a character with an image format, so the search goes through the
// fragments of each block, including the blocks inside table cells.
QList<QTextImageFormat> imagesOf(const QTextDocument *doc)
{
    QList<QTextImageFormat> images;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images << it.fragment().charFormat().toImageFormat();
    return images;
}

// The colours used in a document's text.
QSet<QRgb> coloursOf(const QTextDocument *doc)
{
    // Text without a foreground of its own has an empty brush, whose colour is black, so black may
    // be in the set without being set in the page.
    QSet<QRgb> colours;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            colours << it.fragment().charFormat().foreground().color().rgb();
    return colours;
}

} // namespace

// The library is built once and shared by the tests, which only show pages from it. Each test
// calls show() first and reads the page area afterwards, so none relies on the page another one
// left.
class TestDemoPages : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_library;
    std::unique_ptr<TfrmTree> m_window;
    std::unique_ptr<vd::controls::TLumoTreeView> m_treeView;
    std::unique_ptr<TreeNavigator> m_navigator;
    // Not owned here; set by installPageDisplay() and cleared before the window is destroyed.
    PageSubsystem *m_parts = nullptr;

    TfrmTree &w() { return *m_window; }
    // Goes from the code to the tree node first, because the display is given the node's caption
    // along with the code. A code missing from the tree fails with that code as the message.
    void show(const QString &cod)
    {
        const auto node = m_navigator->GetNodeOfCod(cod);
        QVERIFY2(!node.isNull(), qPrintable(cod));
        m_parts->display->Load_Dsc_And_SubDsc(m_treeView->Items().text(node), cod, true);
    }

private Q_SLOTS:
    // The order matters: the library must exist before its database is opened, the fonts are
    // needed for the settings record, the navigator takes that record, and the page display takes
    // the filled navigator.
    void initTestCase()
    {
        m_library = m_dir.filePath(QStringLiteral("demo"));
        QProcess tool;
        tool.start(QStringLiteral(VD_BINARY_DIR "/bin/vd_makelibrary"),
                   {QStringLiteral(VD_SOURCE_DIR "/samples/demo"), m_library});
        // Allows the tool two minutes. The result is also false when the program could not be
        // started, so the exit code below is read only for a process that has ended.
        QVERIFY(tool.waitForFinished(120000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());

        m_window = std::make_unique<TfrmTree>(QStringList{}, m_library);
        w().state().AppDir = m_library;
        w().state().Files = DataFileResolver(m_library, QString());
        // Opened read-only, so showing pages cannot change the library the later tests use.
        w().state().ADOConnection1 = vd::db::Database::open(
            m_library + QStringLiteral("/VellaDex.vdb"), vd::db::Database::Mode::ReadOnly);
        w().state().Fonts = FillFontArrayFromDataBase(w().state().ADOConnection1);
        w().state().AppRec = SetinitAppRecord(w().state().ADOConnection1, w().state().Fonts);
        m_treeView = std::make_unique<vd::controls::TLumoTreeView>();
        m_navigator = std::make_unique<TreeNavigator>(*m_treeView, w().state().AppRec);
        m_navigator->FillTreeFromDataBase(w().state().ADOConnection1, 1);
        m_parts = &installPageDisplay(w(), m_navigator.get());
        m_parts->startupStep(StartupStep::TemplateLayout);
        w().resize(1100, 700);
        w().show();
        // Delivers the pending show and resize events, so the panels have their sizes before the
        // first page is shown.
        QCoreApplication::processEvents();
    }

    void cleanupTestCase()
    {
        // The window goes while the navigator and tree view given to its page display still exist.
        // Left to the members' destruction, which runs in reverse order of declaration, they would
        // go before it.
        m_parts = nullptr;
        m_window.reset();
    }

    void bookDetails()
    {
        show(QStringLiteral("40"));
        const QString text = vd::richtext::plainText(*w().pageArea().RichBook->document());
        // Each part is looked for on its own, so their order and layout are free, and a failure
        // prints the whole text.
        for (const char *part : {"نمونه متن آراسته", "گروه نمونه‌سازی ولادکس",
                                 "یک جلد", "تهران", "نشر نمونه"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), qPrintable(text));
    }

    void headingsNumbersPageMarksAndFootnotes()
    {
        show(QStringLiteral("41"));
        const QTextDocument *doc = w().pageArea().RichDsc->document();
        const QString text = vd::richtext::plainText(*doc);
        QVERIFY(text.contains(QStringLiteral("بخش یکم: آغاز کار\n")));
        QVERIFY(text.contains(QStringLiteral("[صفحه ۷]")));
        // Headings in the title colour, numbers and page marks in theirs, bullets as the
        // Unicode characters of their Wingdings glyphs.
        const QSet<QRgb> colours = coloursOf(doc);
        // The expected colours are read from the display's own fonts, not written out here, so a
        // change of the library's colours does not break the test.
        QVERIFY(colours.contains(m_parts->display->Fonts.DscTitle.color.rgb()));
        QVERIFY(colours.contains(m_parts->display->Fonts.DscNumer.color.rgb()));
        QVERIFY(colours.contains(m_parts->display->Fonts.DscPage.color.rgb()));
        QVERIFY(text.contains(QChar(0x25CF)));
        // isHidden() tells the panel's own state, whatever its parents' visibility is.
        QVERIFY(!w().pageArea().PanelSubDsc->isHidden());
        QVERIFY(vd::richtext::plainText(*w().pageArea().RichSubDsc->document())
                    .contains(QStringLiteral("خاک نرم")));
    }

    void table_data()
    {
        QTest::addColumn<QString>("cod");
        // Both codes go through the same checks, so the alias must show the full content of the
        // page it stands for.
        QTest::newRow("page") << "42";
        QTest::newRow("alias of the page") << "46";
    }

    void table()
    {
        QFETCH(QString, cod);
        show(cod);
        const QList<QTextTable *> tables = tablesOf(w().pageArea().RichDsc->document());
        QCOMPARE(tables.size(), 1);
        QCOMPARE(tables.first()->rows(), 4);
        QCOMPARE(tables.first()->columns(), 3);
        // Rows and columns count from 0, so this is the first cell of the second row.
        QCOMPARE(tables.first()->cellAt(1, 0).firstCursorPosition().block().text(),
                 QStringLiteral("گوجه‌فرنگی"));
        // The text goes on after the table.
        QVERIFY(vd::richtext::plainText(*w().pageArea().RichDsc->document())
                    .contains(QStringLiteral("[صفحه ۱۰]")));
    }

    void pictureInTheText()
    {
        show(QStringLiteral("43"));
        const QList<QTextImageFormat> images = imagesOf(w().pageArea().RichDsc->document());
        QCOMPARE(images.size(), 1);
        // The width is 0 when the format carries none, so this also requires that the picture's
        // size was set.
        QVERIFY(images.first().width() > 100);
        // The format holds just a name; the image itself is a resource of the document under that
        // name. An invalid variant would mean that the text refers to a picture that was not
        // stored.
        const QVariant picture = w().pageArea().RichDsc->document()->resource(
            QTextDocument::ImageResource, QUrl(images.first().name()));
        QVERIFY(picture.isValid());
    }

    void richTextAttachment()
    {
        show(QStringLiteral("44"));
        QVERIFY(!w().pageArea().myRichEditFile->isHidden());
        const QTextDocument *doc = w().pageArea().myRichEditFile->document();
        const QString text = vd::richtext::plainText(*doc);
        // The message is cut to 80 characters, enough to see how the text starts.
        QVERIFY2(text.startsWith(QStringLiteral("راهنمای متن آراسته")), qPrintable(text.left(80)));
        QCOMPARE(tablesOf(doc).size(), 1);
        QCOMPARE(imagesOf(doc).size(), 1);
        // The link's target is not part of the plain text, so it is looked for in the HTML form.
        QVERIFY(doc->toHtml().contains(QStringLiteral("https://example.org/velladex")));
    }

    void pictureFittedToItsPanel()
    {
        show(QStringLiteral("45"));
        // The panel gets its final size through events; measuring earlier could read an old
        // layout.
        QCoreApplication::processEvents();
        const QSize panel = w().pageArea().PanelPictureViewer->size();
        const QRect image = m_parts->viewers->myPictureViewer->geometry();
        // Fitted: one side fills the panel, the picture keeps its 640 x 420 proportions.
        QVERIFY2(image.width() == panel.width() || image.height() == panel.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(image.width())
                                .arg(image.height())
                                .arg(panel.width())
                                .arg(panel.height())));
        // The tolerance covers rounding to whole pixels: a width of 600 gives a height of 394 and
        // a ratio of 1.5228 against 1.5238. The cast keeps the division from being an integer one.
        QVERIFY(qAbs(double(image.width()) / image.height() - 640.0 / 420.0) < 0.02);
        QCOMPARE(w().pageArea().PanelPictureViewer->palette().color(QPalette::Window),
                 QColor(Qt::white));
    }
};

VD_TEST_MAIN(TestDemoPages)
#include "tst_demopages.moc"
