// Printing and the lineage in the assembled reader, on the demo library: the print
// command opens the preview of the page on display (and what it prints is that page),
// the word does nothing where printing is unavailable, closing the reader ends an open
// preview, and the context menu's lineage item shows the chain of the selected node.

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
#include <QDirIterator>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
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

// Runs `look` on the first modal window of type W once `ready` holds for it, while
// whatever opened it waits; `look` closes it.
template <typename W> class ModalWatch
{
public:
    ModalWatch(std::function<bool(W &)> ready, std::function<void(W &)> look)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, ready, look] {
            auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
            if (!window || !ready(*window))
                return;
            m_timer.stop();
            seen = true;
            look(*window);
        });
        m_timer.start();
    }
    bool seen = false;

private:
    QTimer m_timer;
};

bool previewReady(QPrintPreviewDialog &dialog)
{
    auto *pages = dialog.findChild<QPrintPreviewWidget *>();
    return pages && pages->pageCount() > 0;
}

} // namespace

class TestPrintReader : public QObject
{
    Q_OBJECT
    QTemporaryDir m_library;
    std::unique_ptr<TfrmTree> m_w;
    ReaderParts *m_parts = nullptr;
    QStringList m_messages;

    TfrmTree &w() { return *m_w; }
    print::PrintSubsystem &printing() { return *w().findChild<print::PrintSubsystem *>(); }
    bool go(const QString &cod)
    {
        if (m_parts->page->CurrentCod == cod)
            return true;
        return m_parts->navigator->Select(m_parts->navigator->GetNodeOfCod(cod)) &&
               QTest::qWaitFor([&] { return m_parts->page->CurrentCod == cod; }, 5000);
    }
    void word(const char *command)
    {
        m_parts->skin->FlashFSCommand(nullptr, QString::fromLatin1(command));
    }

    // Prints what the open preview prints into a PDF file, as its print button does
    // with "Print to File (PDF)".
    static void printToPdf(QPrintPreviewDialog &dialog, const QString &pdf)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        Q_EMIT dialog.paintRequested(&printer);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (pdfTool("pdftotext").isEmpty())
            QFAIL("pdftotext (poppler-utils) is needed; scripts/setup.sh installs it");
        const QString demo = QStringLiteral(VD_BINARY_DIR "/demo");
        QVERIFY2(QFile::exists(demo + "/VellaDex.vdb"), "the demo library is built with the tests");
        QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = m_library.path() + '/' + QDir(demo).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).path());
            QVERIFY(QFile::copy(file, target));
        }
        vd::db::Database::open(m_library.path() + "/VellaDex.vdb",
                               vd::db::Database::Mode::ReadWrite)
            .execute("UPDATE App SET LogoFile=''");
        vd::ui::setMessageObserver([this](QMessageBox::Icon, const QString &t, const QString &x) {
            m_messages << t + ": " + x;
        });
        m_w = std::make_unique<TfrmTree>(QStringList{m_library.path(), "", "", "1"}, QString());
        m_parts = &assembleReader(*m_w);
        QVERIFY(m_w->FormCreate());
        createSecondaryWindows(*m_parts);
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
        QVERIFY(w().findChild<print::PrintSubsystem *>());
    }
    void cleanup() { QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n'))); }
    void cleanupTestCase()
    {
        m_w.reset();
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
        QVERIFY(m_parts->skin->commands().isCommandAvailable(int(CommandId::Prn)));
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
    }

    // Where printing is unavailable (a picture is on display), neither the button nor
    // the word prints what the hidden text pane still holds.
    void nothingPrintsWherePrintingIsUnavailable()
    {
        QVERIFY(go(kMap));
        QVERIFY(!m_parts->skin->commands().isCommandAvailable(int(CommandId::Prn)));
        ModalWatch<QPrintPreviewDialog> watch(previewReady,
                                              [](QPrintPreviewDialog &d) { d.reject(); });
        word("VELLAPRN");
        m_parts->skin->CommandClick(int(CommandId::Prn), &w());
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
