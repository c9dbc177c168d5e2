// Printing and the lineage in the assembled reader, on the demo library: the print
// command opens the preview of the page on display (and what it prints is that page),
// the word does nothing where printing is unavailable, closing the reader ends an open
// preview, and the context menu's lineage item shows the chain of the selected node.

#include "DemoReader.h"
#include "ModalWatch.h"
#include "PdfText.h"
#include "VdTest.h"

#include "controls/tree/TLumoTreeView.h"
#include "platform/db/Sqlite.h"
#include "platform/ui/MessageBox.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/print/PrintWindow.h"
#include "reader/print/TfrmPrn.h"
#include "reader/print/TfrmShajare.h"
#include "reader/skin/CommandTable.h"
#include "reader/skin/SkinController.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

using namespace vd::reader;
using vd::reader::skin::CommandId;

namespace {

const QString kHome = QStringLiteral("0000000013");  // a text page
const QString kBook = QStringLiteral("0000000010");  // a book: its details print
const QString kMap = QStringLiteral("0000000023");   // a picture: nothing to print
const QString kAlias = QStringLiteral("0000000016"); // the home page's text under its own title

} // namespace

class TestPrintReader : public QObject
{
    Q_OBJECT
    std::unique_ptr<vd::test::DemoLibraryReader> m_r;

    TfrmTree &w() { return *m_r->w; }
    print::PrintSubsystem &printing() { return *w().findChild<print::PrintSubsystem *>(); }
    bool go(const QString &cod) { return m_r->node() == cod || m_r->go(cod); }
    void word(const char *command)
    {
        m_r->parts->skin->FlashFSCommand(nullptr, QString::fromLatin1(command));
    }

    // Prints the open preview into a PDF file on the preview's own printer (its page
    // layout included), as its print dialog does with "Print to File (PDF)".
    static void printToPdf(QPrintPreviewDialog &dialog, const QString &pdf)
    {
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(pdf);
        dialog.findChild<QPrintPreviewWidget *>()->print();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (pdfTool("pdftotext").isEmpty())
            QFAIL("pdftotext (poppler-utils) is needed; scripts/setup.sh installs it");
        const QString demo = QStringLiteral(VD_BINARY_DIR "/demo");
        QVERIFY2(QFile::exists(demo + "/VellaDex.vdb"), "the demo library is built with the tests");
        m_r = std::make_unique<vd::test::DemoLibraryReader>();
        QVERIFY(m_r->prepare({}));
        QVERIFY(m_r->open(m_r->path(), {}));
        QVERIFY(w().findChild<print::PrintSubsystem *>());
    }
    void cleanup() { QVERIFY2(m_r->messages.isEmpty(), qPrintable(m_r->messages.join('\n'))); }
    void cleanupTestCase()
    {
        m_r.reset();
        vd::ui::setMessageObserver({});
    }

    // The preview shows the page on display; printing from it prints that page, the
    // book's details for a book, with the page number below.
    void previewOfTheShownPage_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("notPrinted");
        const QStringList page{"خاک خوب نرم", "مشتی از آن را در دست بفشارید"};
        const QStringList details{"راهنمای باغ خانگی", "مریم باغبان", "نشر نمونه", "تهران"};
        QTest::newRow("text page") << kHome << page << details.mid(1);
        QTest::newRow("book") << kBook << details << page;
        QTest::newRow("alias") << kAlias << page << details.mid(1);
    }
    void previewOfTheShownPage()
    {
        QFETCH(QString, node);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, notPrinted);
        QVERIFY(go(node));
        QVERIFY(m_r->parts->skin->commands().isCommandAvailable(int(CommandId::Prn)));
        const PageAreaControls &page = w().pageArea();
        QTextEdit *expected = node == kBook ? page.RichBook : page.RichDsc;
        const QColor own = expected->palette().color(QPalette::Base);

        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("page.pdf"));
        QColor whilePrinting;
        ModalWatch<QPrintPreviewDialog> watch(previewReady, [&](QPrintPreviewDialog &dialog) {
            whilePrinting = expected->palette().color(QPalette::Base);
            printToPdf(dialog, pdf);
            dialog.reject();
        });
        word("VELLAPRN");
        QVERIFY2(watch.seen, "the preview opened");
        QCOMPARE(printing().frmPrn().printedPane(), expected);
        QCOMPARE(whilePrinting, QColor(Qt::white));
        QCOMPARE(expected->palette().color(QPalette::Base), own);

        QCOMPARE(pdfPages(pdf), 1);
        const QString fault = pageGeometryFault(pdfLayout(pdf), false);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QString text = pdfText(pdf);
        for (const QString &words : printed)
            QVERIFY2(readable(text).contains(readable(words)), qPrintable(words));
        for (const QString &words : notPrinted)
            QVERIFY2(!readable(text).contains(readable(words)), qPrintable(words));
        QStringList lines;
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        QCOMPARE(lines.last(), QStringLiteral("1"));

        // The publishers' tool prints this node as the window printed it.
        const QString proof = out.filePath(QStringLiteral("proof.pdf"));
        QProcess tool;
        tool.start(QStringLiteral(VD_BINARY_DIR "/bin/vd_print"), {m_r->path(), node, proof});
        QVERIFY(tool.waitForFinished(120000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        QCOMPARE(pdfText(proof), text);
    }

    // The user's usual way to keep a page: the preview's print button, then "Print to
    // File (PDF)" in the print dialog.
    void printingToAPdfFileFromThePreview()
    {
        QVERIFY(go(kHome));
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("kept.pdf"));
        QString fileEntry;
        ModalWatch<QPrintDialog> printDialog(
            [](QPrintDialog &dialog) { return dialog.isVisible(); },
            [&](QPrintDialog &dialog) {
                auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
                auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
                const int entry =
                    printers ? printers->findText(QStringLiteral("PDF"), Qt::MatchContains) : -1;
                if (entry < 0 || !file) {
                    dialog.reject();
                    return;
                }
                fileEntry = printers->itemText(entry);
                printers->setCurrentIndex(entry);
                file->setText(pdf);
                dialog.accept();
            });
        bool previewAccepted = false;
        ModalWatch<QPrintPreviewDialog> preview(previewReady, [&](QPrintPreviewDialog &dialog) {
            connect(&dialog, &QDialog::accepted, this, [&] { previewAccepted = true; });
            for (QAction *action : dialog.findChildren<QAction *>())
                // The preview's own caption, in the interface language's translation.
                if (action->text().remove(QLatin1Char('&')) ==
                    QCoreApplication::translate("QPrintPreviewDialog", "Print")
                        .remove(QLatin1Char('&'))) {
                    action->trigger();
                    break;
                }
            if (dialog.isVisible())
                dialog.reject();
        });
        word("VELLAPRN");
        QVERIFY2(preview.seen, "the preview opened");
        QVERIFY2(printDialog.seen, "its print button opened the print dialog");
        QVERIFY2(!fileEntry.isEmpty(), "the print dialog offers printing to a PDF file");
        QVERIFY(previewAccepted);
        QCOMPARE(pdfPages(pdf), 1);
        const QString fault = pageGeometryFault(pdfLayout(pdf), false);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(readable(pdfText(pdf)).contains(readable(QStringLiteral("خاک خوب نرم"))));
    }

    // Where printing is unavailable (a picture is on display), neither the button nor
    // the word prints what the hidden text pane still holds.
    void nothingPrintsWherePrintingIsUnavailable()
    {
        QVERIFY(go(kMap));
        QVERIFY(!m_r->parts->skin->commands().isCommandAvailable(int(CommandId::Prn)));
        ModalWatch<QPrintPreviewDialog> watch(previewReady,
                                              [](QPrintPreviewDialog &d) { d.reject(); });
        word("VELLAPRN");
        m_r->parts->skin->CommandClick(int(CommandId::Prn), &w());
        QVERIFY(!watch.seen);
        QVERIFY(!printing().frmPrn().preview());
    }

    // The lineage item of the page's context menu: the chain from the root down to the
    // selected node, in the tree's colour and the page's font, under the language's
    // caption.
    void lineageOfTheSelectedNode()
    {
        QVERIFY(go(kHome));
        QString caption, lines;
        QFont font;
        QColor colour;
        ModalWatch<print::TfrmShajare> watch(
            [](print::TfrmShajare &window) { return window.isVisible(); },
            [&](print::TfrmShajare &window) {
                caption = window.windowTitle();
                lines = window.memo()->toPlainText();
                font = window.memo()->font();
                colour = window.memo()->palette().color(QPalette::Base);
                window.reject();
            });
        w().userTabs().cmdshajare->trigger();
        QVERIFY2(watch.seen, "the lineage window opened");
        QCOMPARE(caption, QStringLiteral("شجره"));
        QCOMPARE(lines, QStringLiteral("* کتابخانه نمونه · Sample Library\n"
                                       "* * راهنمای باغ خانگی\n"
                                       "* * * فصل اول: خاک\n"
                                       "* * * * خاک خوب چیست؟"));
        QCOMPARE(font, w().pageArea().RichDsc->font());
        QCOMPARE(colour, w().sidePanel().MainTree->palette().color(QPalette::Base));
    }

    // A reader closed while the preview is open (by a termination signal, say) ends the
    // preview first, so the command returns and the program can end.
    void closingTheReaderEndsTheOpenPreview()
    {
        QVERIFY(go(kHome));
        bool closed = false;
        connect(&w(), &TfrmTree::closed, this, [&] { closed = true; });
        ModalWatch<QPrintPreviewDialog> watch(previewReady,
                                              [&](QPrintPreviewDialog &) { w().close(); });
        word("VELLAPRN");
        QVERIFY(watch.seen);
        QVERIFY(closed);
        QVERIFY(!printing().frmPrn().preview());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

VD_TEST_MAIN(TestPrintReader)
#include "tst_print_reader.moc"
