// Printing the page on display and the lineage window: the PDF that the print path
// writes (its pages, numbers and Persian text in reading order, read back with
// pdftotext), the pane it prints and its colour, and the lines of the lineage.

#include "ModalWatch.h"
#include "PdfText.h"
#include "PrintFixture.h"
#include "VdTest.h"

#include "controls/tree/TLumoTreeView.h"
#include "controls/tree/TreeNodeArrays.h"
#include "platform/richtext/RtfReader.h"
#include "reader/print/Lineage.h"
#include "reader/print/PagePrinter.h"
#include "reader/print/TfrmPrn.h"
#include "reader/print/TfrmShajare.h"

#include <QGraphicsView>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <vector>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

using namespace vd;
namespace print = vd::reader::print;

namespace {

// A chain of nodes, each the only child of the one before.
controls::TreeNodeArrays chain(const QStringList &titles)
{
    // Each node is added under the value that the add() before it returned, so title i lies at
    // depth i + 1. Codes are counted from "1" without padding. The lineage tests rely on the order
    // of adding: nodeAt(2) is the third title.
    controls::TreeNodeArrays nodes;
    qint32 parent = controls::TreeNodeArrays::kTopLevel;
    int code = 1;
    for (const QString &title : titles) {
        const QString cod = QString::number(code++);
        controls::TreeNodeArrays::NodeValues v;
        v.title = title;
        v.cod = cod;
        parent = nodes.add(parent, v);
    }
    nodes.finish();
    return nodes;
}

// Says whether a pixel is dark enough to count as a stroke: qGray runs from 0 for black to 255 for
// white, so the faint pixels that smoothing leaves at a glyph's edge, with a grey of 180 say, do
// not join two neighbouring glyphs into one. The caller keeps x and y inside the image.
bool ink(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 110;
}

// The pieces of ink of the first line of text on a grabbed page, left to right: runs of
// columns with ink between empty ones. The page's frame (lines across most of the
// picture) is no ink of the text.
std::vector<QRect> firstInkLine(const QImage &image)
{
    // Works in three passes: ink counted for each row, columns of the frame marked, then the first
    // band of text rows cut into pieces wherever a column has no ink. An image without text gives
    // an empty list, so a caller checks the size before it takes front() or back().
    const int w = image.width(), h = image.height();
    std::vector<int> rowInk(h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rowInk[y] += ink(image, x, y);
    // A column is the frame's when more than a third of its pixels are ink: in a picture 690 rows
    // high, more than 230. Left in, a side of the frame would become the first or last piece and
    // be taken for a bracket or a full stop.
    std::vector<bool> frameColumn(w, false);
    for (int x = 0; x < w; ++x) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            n += ink(image, x, y);
        frameColumn[x] = n > h / 3;
    }
    // Skips empty rows and rows too full to be text. In a picture 900 wide a row with more than
    // 300 dark pixels counts as the frame's horizontal line, so the text looked for has to be
    // short enough to stay under that.
    int top = 0;
    while (top < h && (rowInk[top] == 0 || rowInk[top] > w / 3))
        ++top;
    // The band ends at the first row that is empty or too full, and bottom is the row after the
    // last one taken. If no text row was found, top and bottom both equal h and the scan below
    // meets no ink.
    int bottom = top;
    while (bottom < h && rowInk[bottom] > 0 && rowInk[bottom] <= w / 3)
        ++bottom;
    std::vector<QRect> pieces;
    int start = -1;
    // Runs one step past the last column on purpose: at x == w nothing is read and `any` stays
    // false, which closes a piece that reaches the right edge. With x < w that piece would be
    // lost.
    for (int x = 0; x <= w; ++x) {
        bool any = false;
        if (x < w && !frameColumn[x])
            for (int y = top; y < bottom && !any; ++y)
                any = ink(image, x, y);
        if (any && start < 0)
            start = x;
        if (!any && start >= 0) {
            // t and b start crossed over, so the first dark pixel sets both. Each piece is cut to
            // the height of its own ink and not the band's; that is what lets a full stop be told
            // from a letter by its height.
            int t = bottom, b = top;
            for (int y = top; y < bottom; ++y)
                for (int c = start; c < x; ++c)
                    if (ink(image, c, y)) {
                        t = qMin(t, y);
                        b = qMax(b, y);
                    }
            // Both corners belong to the rectangle: a run that starts at column 10 and ends before
            // x = 14 gives columns 10 to 13, width 4.
            pieces.push_back(QRect(QPoint(start, t), QPoint(x - 1, b)));
            start = -1;
        }
    }
    return pieces;
}

// The tallest piece serves as the measure of the line, against which the preview test decides what
// is low enough to be a dot. No pieces give 0.
int lineHeight(const std::vector<QRect> &pieces)
{
    int h = 0;
    for (const QRect &r : pieces)
        h = qMax(h, r.height());
    return h;
}

// Where the ink of a glyph's middle rows lies against that of its top and bottom rows:
// negative when the middle is further left, as in "(" and "[", positive as in ")" and "]".
double bulge(const QImage &image, const QRect &r)
{
    // Compares two averages of x, one over the ink of the middle rows and one over the rest. For a
    // "(" whose middle ink averages x = 2 and whose ends average x = 6 the result is -4. Averages
    // are used and not sums because the two zones hold different numbers of dark pixels.
    double middle = 0, ends = 0;
    int nm = 0, ne = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!ink(image, x, y))
                continue;
            // Both comparisons are strict, so the middle is a little less than a third: a piece 30
            // rows high from row 100 to 129 has rows 111 to 118 as its middle.
            const bool isMiddle = y > r.top() + r.height() / 3 && y < r.bottom() - r.height() / 3;
            (isMiddle ? middle : ends) += x;
            ++(isMiddle ? nm : ne);
        }
    // Guards the divisions below. A very low piece has no middle rows at all: with rows 0 to 3, y
    // would have to be above 1 and below 2. The 0 returned then means no bulge either way, which
    // the caller's `< 0` test counts as "closes".
    if (nm == 0 || ne == 0)
        return 0;
    return middle / nm - ends / ne;
}

} // namespace

// Tests printing by two routes. Most of the tests up to the demo library run the vd_print program
// on a fresh library and judge its exit code, its error text and the PDF read back with the
// poppler tools. The later ones build widgets in this process and open the print preview, which
// blocks, so a ModalWatch set up beforehand looks at it and closes it. Each test makes its own
// library or widgets, so none depends on what another left behind, and a slot with a `_data`
// partner runs once for each row.
class TestPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the other slots and skips them all if it fails, so a machine
    // without the tools gives one clear message in place of many failures about empty text.
    // pdfTool() returns an empty string for a program that is not on the path.
    void initTestCase()
    {
        if (pdfTool("pdftotext").isEmpty() || pdfTool("pdfinfo").isEmpty())
            QFAIL("pdftotext and pdfinfo (poppler-utils) are needed; scripts/setup.sh installs "
                  "them");
    }

    void longPersianPagePrintsOnNumberedPagesInReadingOrder()
    {
        // Code 3 is the fixture's long page. It has a child page and enough numbered paragraphs to
        // run over several sheets, so page breaks, page numbers and the list of children are all
        // met in one print.
        PrintFixture library;
        const QString pdf = library.output(QStringLiteral("page.pdf"));
        const PrintFixture::Run run =
            PrintFixture::vdPrint({library.dir.path(), QStringLiteral("3"), pdf});
        QCOMPARE(run.exitCode, 0);

        // 120 paragraphs of 14-point text on A4 with 10 mm margins, in the fonts that the set-up
        // installs.
        const int pages = pdfPages(pdf);
        QCOMPARE(pages, 4);
        QVERIFY(run.standardError.contains(QStringLiteral("%1 page(s)").arg(pages)));
        // A4 portrait, nothing in the 10 mm margins, the number centred at the foot, and
        // the right-to-left lines start at the right margin.
        const QString fault = pageGeometryFault(pdfLayout(pdf), true);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // Every paragraph once, in order, and each page ends with its number.
        const QRegularExpression numbered(QStringLiteral("بند\\s*(\\d+)"));
        // Collects the paragraph numbers across all pages in the order they are met, so the
        // comparison after the loop also covers a paragraph lost or printed twice at a page break.
        QList<int> seen;
        for (int page = 1; page <= pages; ++page) {
            // Pages are counted from 1 here because pdfText() takes 0 to mean the whole document.
            const QString text = pdfText(pdf, page);
            // Blank lines are dropped so that the last entry is the page number. pdftotext ends a
            // page with a form feed, which trimmed() removes as white space; otherwise that would
            // be the last line.
            QStringList lines;
            for (const QString &line : text.split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty())
                    lines << line.trimmed();
            QVERIFY(!lines.isEmpty());
            QCOMPARE(lines.last(), QString::number(page));
            for (auto it = numbered.globalMatch(text); it.hasNext();)
                seen << it.next().captured(1).toInt();
        }
        // The size is compared first, then each place: entry 0 must be 1, entry 1 must be 2 and so
        // on to 120. Together they leave no room for a gap, a repeat or an exchange.
        QCOMPARE(seen.size(), PrintFixture::kParagraphs);
        for (int i = 0; i < seen.size(); ++i)
            QCOMPARE(seen.at(i), i + 1);

        // The words of a paragraph in the order they are read, the title first.
        const QString whole = readable(pdfText(pdf));
        // Both sides go through readable(), so the match is of letters and digits without spaces.
        // The number still keeps paragraphs apart: in paragraph 11 the digit 1 is followed by
        // another digit, so the text of paragraph 1 is not found inside it.
        QVERIFY(whole.contains(readable(PrintFixture::paragraph(57))));
        QVERIFY(whole.indexOf(readable(QStringLiteral("صفحه‌ی بلند"))) <
                whole.indexOf(readable(PrintFixture::paragraph(1))));
        // The child page's title is listed after the text, as on screen.
        QVERIFY(whole.indexOf(readable(QStringLiteral("صفحه‌ی فرزند"))) >
                whole.indexOf(readable(PrintFixture::paragraph(PrintFixture::kParagraphs))));
    }

    void bookNodePrintsItsDetails()
    {
        // Code 2 is the book, whose details the fixture puts in BookTreeBookName. The long page is
        // its child in the tree, so the last check looks for the word that opens every paragraph
        // of that page: a book prints its details and not the text of the pages below it.
        PrintFixture library;
        const QString pdf = library.output(QStringLiteral("book.pdf"));
        QCOMPARE(PrintFixture::vdPrint({library.dir.path(), QStringLiteral("2"), pdf}).exitCode, 0);
        QCOMPARE(pdfPages(pdf), 1);
        const QString fault = pageGeometryFault(pdfLayout(pdf), false);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QString text = readable(pdfText(pdf));
        for (const char *detail :
             {"کتاب آزمون", "نویسنده‌ی نمونه", "تهران", "ناشر نمونه"})
            QVERIFY2(text.contains(readable(QString::fromUtf8(detail))), detail);
        QVERIFY(!text.contains(QStringLiteral("بند")));
    }

    // The reader's stored font choice prints; without one, the book's own font.
    void storedReadingPreferencesPrint_data()
    {
        // `setting` is SQL for the user database, and an empty one leaves the library as the
        // fixture made it. Font code 2 is the Noto Sans Arabic row that the fixture adds to Fonts.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("absent");
        QTest::newRow("the book's font") << QString() << "NotoNaskhArabic"
                                         << "NotoSansArabic";
        QTest::newRow("the reader's choice")
            << "UPDATE Setting SET DscFontCod = 2, DscTitleFontCod = 2, SubDscFontCod = 2,"
               " DscFontSize = '16', DscTitleFontSize = '20', SubDscFontSize = '12',"
               " DefaultColor = 0"
            << "NotoSansArabic"
            << "NotoNaskhArabic";
        // Differs from the row above in DefaultColor alone: the same font codes and sizes are
        // stored, yet with 1 the book's own font is expected. The flag has to outweigh a stored
        // choice, not merely stand in for a missing one.
        QTest::newRow("defaults ticked")
            << "UPDATE Setting SET DscFontCod = 2, DscTitleFontCod = 2, SubDscFontCod = 2,"
               " DscFontSize = '16', DscTitleFontSize = '20', SubDscFontSize = '12',"
               " DefaultColor = 1"
            << "NotoNaskhArabic"
            << "NotoSansArabic";
    }
    void storedReadingPreferencesPrint()
    {
        QFETCH(QString, setting);
        QFETCH(QString, font);
        QFETCH(QString, absent);
        PrintFixture library;
        if (!setting.isEmpty())
            library.user(setting);
        const QString pdf = library.output(QStringLiteral("prefs.pdf"));
        QCOMPARE(PrintFixture::vdPrint({library.dir.path(), QStringLiteral("4"), pdf}).exitCode, 0);
        // pdffonts lists the fonts by their PostScript names, which have no spaces and may carry a
        // subset prefix and a style, as in ABCDEF+NotoNaskhArabic-Regular. That is why the columns
        // hold names without spaces and the test looks for a part of the output.
        QProcess p;
        p.start(pdfTool("pdffonts"), {pdf});
        QVERIFY(p.waitForFinished(60000));
        const QString fonts = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(fonts.contains(font), qPrintable(fonts));
        // Finding the wanted font is not enough: a title or a footnote set in the other font would
        // still list it. The second check makes the choice hold for everything on the page.
        QVERIFY2(!fonts.contains(absent), qPrintable(fonts));
    }

    void aliasPrintsTheTextOfItsTarget()
    {
        // Node 5 is an alias: its TagString2 in the tree file names node 4. The PDF has to carry
        // the alias's own title together with the text stored for node 4.
        PrintFixture library;
        const QString pdf = library.output(QStringLiteral("alias.pdf"));
        QCOMPARE(PrintFixture::vdPrint({library.dir.path(), QStringLiteral("5"), pdf}).exitCode, 0);
        const QString text = readable(pdfText(pdf));
        QVERIFY(text.contains(readable(QStringLiteral("نام مستعار"))));
        QVERIFY(text.contains(readable(QStringLiteral("صفحه‌ی کوتاه"))));
    }

    void refusalsLeaveNoFile_data()
    {
        // Every row expects exit code 1, the code for a request that is understood but refused.
        // "77" also shows that a short code is filled up to ten digits before it is looked up, and
        // the wrong password is tried with page 3, which prints otherwise, so that the password is
        // the one thing that can refuse it.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("heading") << "1" << QString() << 1 << "no page to print";
        QTest::newRow("no such node") << "77" << QString() << 1 << "has no node 0000000077";
        QTest::newRow("not a code") << "abc" << QString() << 1 << "not a node code";
        QTest::newRow("wrong password")
            << "3"
            << "UPDATE Setting SET SerialCod = 'VDwrongVD'" << 1 << "password";
    }
    void refusalsLeaveNoFile()
    {
        QFETCH(QString, code);
        QFETCH(QString, user);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        PrintFixture library;
        if (!user.isEmpty())
            library.user(user);
        const QString pdf = library.output(QStringLiteral("out.pdf"));
        const PrintFixture::Run run = PrintFixture::vdPrint({library.dir.path(), code, pdf});
        QCOMPARE(run.exitCode, exitCode);
        // The reason is matched without regard to case, so a row can name it in small letters
        // wherever it stands in the message.
        QVERIFY2(run.standardError.contains(reason, Qt::CaseInsensitive),
                 qPrintable(run.standardError));
        QVERIFY(!QFile::exists(pdf));
    }

    // A proof is never written over the library's own files.
    void theLibrarysFilesAreNotWrittenOver_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("book database") << "VellaDex.vdb";
        QTest::newRow("user database") << "VellaDexUser.vdb";
        QTest::newRow("tree file") << "Data/1.XML";
    }
    void theLibrarysFilesAreNotWrittenOver()
    {
        QFETCH(QString, file);
        PrintFixture library;
        // The bytes are read before the run and the file is closed, because the same QFile is
        // opened again afterwards and open() fails on a file that is already open. Page 4 is
        // printable, so a refusal can only come from the target.
        QFile original(library.path(file));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        const PrintFixture::Run run =
            PrintFixture::vdPrint({library.dir.path(), QStringLiteral("4"), library.path(file)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.standardError.contains(QStringLiteral("not written over")),
                 qPrintable(run.standardError));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
    }

    // A proof goes only into a new file or over a regular file outside the library: not
    // through a link, not into a pipe or a device, not over a template's picture.
    void onlyAProofFileOfItsOwnIsWritten_data()
    {
        // The reason is part of each row because the exit code is 1 for all of them: a target
        // refused on the wrong ground would otherwise pass. "via link" expects "inside the
        // library" although its path begins in the output folder, so the folders on the way have
        // to be resolved and not just compared as text.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("pipe") << "fifo"
                              << "not a regular file";
        QTest::newRow("device") << "device"
                                << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "not a regular file";
        QTest::newRow("link to a file outside") << "link"
                                                << "symbolic link";
        QTest::newRow("link to nothing") << "dangling"
                                         << "symbolic link";
        QTest::newRow("a template picture") << "template"
                                            << "inside the library";
        QTest::newRow("a new file in the library") << "new in library"
                                                   << "inside the library";
        QTest::newRow("through a link to the library") << "via link"
                                                       << "inside the library";
        QTest::newRow("the DATACD folder") << "datacd"
                                           << "inside the library";
    }
    void onlyAProofFileOfItsOwnIsWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        PrintFixture library;
        // The victim lies outside the library and holds known bytes. The link row points at it,
        // and the template row writes the same bytes into the library, so one comparison with
        // `kept` serves both.
        const QString victim = library.output(QStringLiteral("victim.txt"));
        const QByteArray kept("the reader's own file\n");
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write(kept);
        v.close();

        QString target;
        QString watched; // a file whose bytes must stay as they are
#ifdef Q_OS_WIN
        if (kind == "fifo" || kind == "device")
            QSKIP("pipes and device nodes are not files here");
#endif
        if (kind == "fifo") {
            target = library.output(QStringLiteral("pipe.pdf"));
#ifndef Q_OS_WIN
            // Nothing reads from this pipe, and opening a pipe for writing alone waits for a
            // reader. A tool that opened its target before checking what it is would hang here
            // until vdPrint() stops waiting.
            QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
#endif
        } else if (kind == "device") {
            target = library.output(QStringLiteral("null.pdf"));
#ifndef Q_OS_WIN
            // A failed mknod skips the row and does not fail it, since an ordinary user may not
            // make device nodes. The row is therefore tested only where the tests have that right.
            if (::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("making a device node needs root");
#endif
        } else if (kind == "folder") {
            target = library.output(QStringLiteral("folder.pdf"));
            QVERIFY(QDir().mkpath(target));
        } else if (kind == "link") {
            target = library.output(QStringLiteral("link.pdf"));
            // QFile::link() takes the existing file first and the name of the new link second. The
            // victim is what gets watched, because writing through the link would change it and
            // leave the link as it was.
            QVERIFY(QFile::link(victim, target));
            watched = victim;
        } else if (kind == "dangling") {
            target = library.output(QStringLiteral("dangling.pdf"));
            // The link names a file that does not exist. If the tool followed it,
            // made-through-link.pdf would appear, which is looked for near the end of the test.
            QVERIFY(QFile::link(library.output(QStringLiteral("made-through-link.pdf")), target));
        } else if (kind == "template") {
            library.write(QStringLiteral("Template/top.bmp"), kept);
            target = library.path(QStringLiteral("Template/top.bmp"));
            watched = target;
        } else if (kind == "new in library") {
            target = library.path(QStringLiteral("proof.pdf"));
        } else if (kind == "via link") {
            // Makes `lib` in the output folder a second way into the library, so lib/proof.pdf is
            // a new file in the library under a path that does not show it.
            QVERIFY(QFile::link(library.dir.path(), library.output(QStringLiteral("lib"))));
            target = library.output(QStringLiteral("lib/proof.pdf"));
        } else if (kind == "datacd") {
            // This folder lies outside the library's own; only voice.ini, which holds the path of
            // the folder above DataCd with a closing slash, ties it to the library. The refusal
            // must therefore follow the library's settings as well as its location.
            QDir().mkpath(library.output(QStringLiteral("cd/DataCd/Pictures")));
            library.write(QStringLiteral("voice.ini"),
                          (library.output(QStringLiteral("cd")) + QLatin1Char('/')).toUtf8());
            target = library.output(QStringLiteral("cd/DataCd/Pictures/proof.pdf"));
        }
        const QFileInfo before(target);
        const PrintFixture::Run run =
            PrintFixture::vdPrint({library.dir.path(), QStringLiteral("4"), target});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.standardError.contains(reason), qPrintable(run.standardError));

        // Nothing was replaced, created or written through, and nothing was left beside.
        const QFileInfo after(target);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isDir(), before.isDir());
#ifndef Q_OS_WIN
        if (kind == "fifo" || kind == "device") {
            // lstat looks at the name itself and does not follow a link, so it shows whether the
            // pipe or the device is still there and was not replaced by a regular file.
            struct stat st;
            QVERIFY(::lstat(QFile::encodeName(target).constData(), &st) == 0);
            QVERIFY(kind == "fifo" ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
        }
#endif
        // Set for the link and the template picture alone. The bytes are compared because a file
        // rewritten in place would still exist and still have the right type.
        if (!watched.isEmpty()) {
            QFile w(watched);
            QVERIFY(w.open(QIODevice::ReadOnly));
            QCOMPARE(w.readAll(), kept);
        }
        if (kind == "new in library" || kind == "via link" || kind == "datacd")
            QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(library.output(QStringLiteral("made-through-link.pdf"))));
        // Looks for a half-written proof under a hidden name built from the target's, such as
        // .proof.pdf.AbC123, in the library, the output folder and the folder of the target.
        // QDir::Hidden is needed because entryList leaves out names that begin with a dot unless
        // asked.
        for (const QString &folder :
             {library.dir.path(), library.outputs.path(), QFileInfo(target).absolutePath()})
            QCOMPARE(
                QDir(folder).entryList({QStringLiteral(".*.pdf.*"), QStringLiteral(".*.bmp.*")},
                                       QDir::Hidden | QDir::Files),
                QStringList());
    }

    // An existing regular file is replaced whole, keeping its permissions.
    void aRegularFileIsReplacedByTheProof()
    {
        PrintFixture library;
        const QString target = library.output(QStringLiteral("old.pdf"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older proof");
        old.close();
        // The old file is made readable by its owner alone. A newly created file commonly lets the
        // group and others read it, so the permissions survive only if they are carried over to
        // the proof.
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        const PrintFixture::Run run =
            PrintFixture::vdPrint({library.dir.path(), QStringLiteral("4"), target});
        QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
        QVERIFY(old.open(QIODevice::ReadOnly));
        // A PDF begins with these five bytes and the old content does not, so they show that the
        // proof took the file's place.
        QVERIFY(old.read(5) == "%PDF-");
        // The mask keeps just the read bits of the group and of others, and both must be off. The
        // owner's bits are left out of the comparison.
        QCOMPARE(QFileInfo(target).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        // Hidden files are listed too, so the single name also proves that no temporary file
        // stayed behind.
        QCOMPARE(QDir(library.outputs.path()).entryList(QDir::Hidden | QDir::Files),
                 QStringList{QStringLiteral("old.pdf")});
    }

    // A disk that takes no more (here a file size limit: the write fails as on a full disk)
    // is a failure with its reason, and the earlier proof stays whole.
    void aWriteErrorFailsAndKeepsTheTarget()
    {
#ifdef Q_OS_WIN
        QSKIP("a file size limit is a POSIX means");
#else
        PrintFixture library;
        const QString target = library.output(QStringLiteral("proof.pdf"));
        const QByteArray kept("an earlier proof that must survive\n");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(kept);
        old.close();
        QProcess p;
        p.setProgram(QStringLiteral(VD_BINARY_DIR "/bin/vd_print"));
        // Takes the long page so that the PDF grows past the limit set below; a proof under 16 KiB
        // would be written without any error.
        p.setArguments({library.dir.path(), QStringLiteral("3"), target});
        // The modifier runs in the child between fork and exec, so the limit of 16 * 1024 = 16384
        // bytes binds vd_print and not this test. A limit is kept across exec. Code here has to
        // stay as small as this, since only calls that are allowed after a fork may be made.
        p.setChildProcessModifier([] {
            const rlimit limit{16 * 1024, 16 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        p.start();
        QVERIFY(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // A write beyond the limit sends SIGXFSZ, which ends a process by default; when the signal
        // is ignored or handled, the write fails with EFBIG instead. Asking for a normal exit with
        // code 1 and the text of that error means that the tool must outlive the signal and report
        // the reason itself.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("File too large")), qPrintable(err));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), kept);
        QCOMPARE(QDir(library.outputs.path()).entryList(QDir::Hidden | QDir::Files),
                 QStringList{QStringLiteral("proof.pdf")});
#endif
    }

    // A long table prints whole: its first and last rows are on the first and last pages.
    // A page too long to lay out (thousands of lines of 1,500-point letters) is refused,
    // not printed blank.
    void longTablesPrintWholeOrNotAtAll_data()
    {
        // A pointSize of 0 chooses the table as the body; any other value chooses plain lines in
        // letters of that size, and with it the branch that expects a refusal.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("100,000 table rows") << 100000 << 0;
        QTest::newRow("beyond what a layout holds") << 6000 << 1500;
    }
    void longTablesPrintWholeOrNotAtAll()
    {
        QFETCH(int, rows);
        QFETCH(int, pointSize);
        PrintFixture library;
        QString body;
        if (pointSize == 0) {
            // One row of the table is 50 characters long when its number has five digits, as
            // r99999 has. Reserving rows * 50 therefore holds all 100,000 rows, 5,000,000
            // characters, without growing the string on the way.
            body.reserve(rows * 50);
            for (int i = 0; i < rows; ++i)
                body +=
                    QStringLiteral("\\trowd\\cellx2000\\cellx4000 r%1\\cell b\\cell\\row ").arg(i);
        } else {
            // RTF gives font sizes in half points, so 1500 points are written as \fs3000. The
            // braces keep the size to this group.
            body = QStringLiteral("{\\fs%1 ").arg(pointSize * 2);
            for (int i = 0; i < rows; ++i)
                body += QStringLiteral("x%1\\par ").arg(i);
            body += QLatin1Char('}');
        }
        vd::db::Database db =
            vd::db::Database::open(library.bookPath(), vd::db::Database::Mode::ReadWrite);
        // Replaces the text of page 4, which has no children in the tree, so nothing is listed
        // after the last row. The body is bound as a parameter and needs no quoting.
        db.prepare(QStringLiteral("UPDATE BookTree SET Dsc = ?1 WHERE Cod = '0000000004'"))
            .bind(1, body)
            .exec();
        const QString pdf = library.output(QStringLiteral("table.pdf"));
        const PrintFixture::Run run =
            PrintFixture::vdPrint({library.dir.path(), QStringLiteral("4"), pdf});
        if (pointSize != 0) {
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.standardError.contains(QStringLiteral("too long to print")),
                     qPrintable(run.standardError));
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
        const int pages = pdfPages(pdf);
        // A lower bound against a table cut short: 100000 / 40 = 2500, so the table must take more
        // than 2500 pages, which means fewer than 40 rows on a page on average.
        QVERIFY2(pages > rows / 40, qPrintable(QString::number(pages)));
        // The text is split into words because QStringList::contains compares whole entries: "r0"
        // must stand by itself and is not found within "r10". The last page is checked in the same
        // way for r99999 and for its own page number.
        const QStringList first = pdfText(pdf, 1).split(QRegularExpression(QStringLiteral("\\s+")));
        const QStringList last =
            pdfText(pdf, pages).split(QRegularExpression(QStringLiteral("\\s+")));
        QVERIFY(first.contains(QStringLiteral("r0")));
        QVERIFY(last.contains(QStringLiteral("r%1").arg(rows - 1)));
        QVERIFY(last.contains(QString::number(pages)));
    }

    void usageIsExitTwo()
    {
        // One argument where library, code and target are needed. Exit code 2 keeps a wrong call
        // apart from a refused page, which gives 1.
        QCOMPARE(PrintFixture::vdPrint({QStringLiteral("only-one")}).exitCode, 2);
    }

    // The tool on the demo library, as a publisher proofs a page: a text page, a book's
    // details and an alias each make a PDF of their own text; a picture is refused.
    void demoLibraryPrints_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("words");
        QTest::newRow("text page") << "13" << 0 << "خاک خوب نرم، تیره";
        QTest::newRow("book") << "10" << 0 << "مریم باغبان";
        QTest::newRow("alias") << "16" << 0 << "مشتی از آن را در دست بفشارید";
        QTest::newRow("picture") << "23" << 1 << QString();
    }
    void demoLibraryPrints()
    {
        QFETCH(QString, code);
        QFETCH(int, exitCode);
        QFETCH(QString, words);
        const QString demo = QStringLiteral(VD_BINARY_DIR "/demo");
        // This library is built beforehand and not by the test, so a missing one is reported as
        // such and not as a failure to print. The PDF goes to a folder of its own, because a
        // target inside the library is refused.
        QVERIFY2(QFile::exists(demo + "/VellaDex.vdb"), "the demo library is built with the tests");
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("demo.pdf"));
        const PrintFixture::Run run = PrintFixture::vdPrint({demo, code, pdf});
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.standardError));
        if (exitCode != 0) {
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        QVERIFY(pdfPages(pdf) >= 1);
        QVERIFY(readable(pdfText(pdf)).contains(readable(words)));
    }

    // The print window prints the visible pane, white while the preview is open, and
    // gives it back its own background, also one that was not white.
    void previewPrintsTheVisiblePaneAndRestoresItsColour_data()
    {
        QTest::addColumn<bool>("bookShown");
        QTest::newRow("text page") << false;
        QTest::newRow("book") << true;
    }
    void previewPrintsTheVisiblePaneAndRestoresItsColour()
    {
        QFETCH(bool, bookShown);
        // The two panes stand as in the program's window: richBook inside panelBook, richDsc
        // beside it. Hiding the panel thus hides the book's pane, and that is how a row chooses
        // which pane should print.
        QWidget main;
        main.resize(600, 400);
        auto *panelBook = new QWidget(&main);
        auto *richBook = new QTextEdit(panelBook);
        auto *richDsc = new QTextEdit(&main);
        richBook->setPlainText(QStringLiteral("جزئیات کتاب"));
        richDsc->setPlainText(QStringLiteral("متن صفحه"));
        const QColor cream(0xFF, 0xF8, 0xDC);
        // Both panes get the same colour, neither white nor a likely default, so a pane that was
        // set back to white or to the standard palette would show.
        for (QTextEdit *pane : {richBook, richDsc}) {
            QPalette p = pane->palette();
            p.setColor(QPalette::Base, cream);
            pane->setPalette(p);
        }
        // The window is shown first because Qt counts a child as visible only while all its
        // parents are.
        main.show();
        panelBook->setVisible(bookShown);
        QTextEdit *expected = bookShown ? richBook : richDsc;

        print::TfrmPrn frmPrn(&main);
        QColor colourDuringPreview;
        int previewPages = 0;
        QString caption;
        // Has to exist before FormPrepare() is called, which does not return while the preview is
        // open; the watch's timer runs in the preview's own loop. reject() closes the preview
        // without printing and lets the call return, after which the values stored here can be
        // compared.
        ModalWatch<QPrintPreviewDialog> watch(previewReady, [&](QPrintPreviewDialog &dialog) {
            colourDuringPreview = expected->palette().color(QPalette::Base);
            previewPages = dialog.findChild<QPrintPreviewWidget *>()->pageCount();
            caption = dialog.windowTitle();
            dialog.reject();
        });
        frmPrn.FormPrepare(richBook, panelBook, richDsc);

        QCOMPARE(frmPrn.printedPane(), expected);
        QCOMPARE(colourDuringPreview, QColor(Qt::white));
        QCOMPARE(previewPages, 1);
        QCOMPARE(caption, QStringLiteral("پيش نمايش چاپ"));
        QCOMPARE(expected->palette().color(QPalette::Base), cream);
    }

    // The preview draws a right-to-left line as the printer prints it: the brackets of
    // "(۱)" and "[صفحه ۳]" face inwards at both ends, and the full stop stands at the
    // line's left end, also on a line with a Latin word. Read from the preview's pixels.
    void previewDrawsRightToLeftLinesAsPrinted_data()
    {
        // `left` and `right` name the shapes of the outermost pieces as seen on the picture, not
        // in the order of the text. In a right-to-left line the opening bracket is stored first
        // and stands at the right end, mirrored, so it looks like ")" and is "closes"; the left
        // end is then "opens". An empty `right` leaves that end unchecked.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("digit in brackets") << QStringLiteral("(۱)") << 48 << "opens"
                                           << "closes";
        QTest::newRow("page mark") << QStringLiteral("[صفحه ۳]") << 48 << "opens"
                                   << "closes";
        QTest::newRow("full stop") << QStringLiteral("خاک شما آماده کاشت است.") << 20 << "dot"
                                   << "";
        QTest::newRow("full stop of a line that begins with a Latin word")
            << QStringLiteral(
                   "Compost و برگ پوسیده خاک را بهتر می‌کنند.")
            << 20 << "dot"
            << "";
    }
    void previewDrawsRightToLeftLinesAsPrinted()
    {
        QFETCH(QString, text);
        QFETCH(int, points);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QWidget main;
        auto *richDsc = new QTextEdit(&main);
        QTextDocument *doc = richDsc->document();
        doc->setDefaultFont(QFont(QStringLiteral("Noto Naskh Arabic"), points));
        QTextOption option = doc->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        doc->setDefaultTextOption(option);
        richDsc->setPlainText(text);
        QTextCursor all(doc);
        // The direction is set on the blocks after the text, because setPlainText() replaces them.
        // It matters most for the line that begins with a Latin word: a direction taken from the
        // first letter would be left to right and put the full stop at the other end.
        all.select(QTextCursor::Document);
        QTextBlockFormat rtl;
        rtl.setLayoutDirection(Qt::RightToLeft);
        all.mergeBlockFormat(rtl);
        main.show();

        print::TfrmPrn frmPrn(&main);
        QImage shown;
        // The order matters: the dialog gets its size, the page is fitted to that width, and
        // processEvents() lets the view lay out and paint before it is grabbed. The viewport is
        // taken and not the view, so scroll bars do not count as ink.
        ModalWatch<QPrintPreviewDialog> watch(previewReady, [&](QPrintPreviewDialog &dialog) {
            dialog.resize(900, 700);
            auto *pages = dialog.findChild<QPrintPreviewWidget *>();
            pages->fitToWidth();
            QApplication::processEvents();
            shown = pages->findChild<QGraphicsView *>()->viewport()->grab().toImage();
            dialog.reject();
        });
        // No book pane is passed here, so the page's pane is the one that prints.
        frmPrn.FormPrepare(nullptr, nullptr, richDsc);
        QVERIFY(!shown.isNull());

        const std::vector<QRect> glyphs = firstInkLine(shown);
        // Three pieces are the least that the shortest row can give: a bracket, the digit and a
        // bracket. This also guards front() and back() below against an empty list.
        QVERIFY2(glyphs.size() >= 3, qPrintable(QString::number(glyphs.size())));
        const auto shape = [&](const QRect &r) {
            // A piece less than a quarter as high as the tallest is a dot: with a tallest piece of
            // 40 rows, 9 rows are a dot and 10 are not. This is asked before bulge(), whose sign
            // says nothing useful about a dot.
            if (r.height() * 4 < lineHeight(glyphs))
                return QStringLiteral("dot");
            return bulge(shown, r) < 0 ? QStringLiteral("opens") : QStringLiteral("closes");
        };
        QCOMPARE(shape(glyphs.front()), left);
        if (!right.isEmpty())
            QCOMPARE(shape(glyphs.back()), right);
    }

    // The preview shows a long table whole, as the PDF prints it: page after page, its
    // last row on its last page.
    void previewShowsALongTableWhole()
    {
        // Builds the same table as the PDF test, here as a complete RTF document for the reader,
        // which fills the pane's text directly without a library or a database.
        QString rtf = QStringLiteral("{\\rtf1\\ansi ");
        const int rows = 100000;
        rtf.reserve(rows * 50);
        for (int i = 0; i < rows; ++i)
            rtf += QStringLiteral("\\trowd\\cellx2000\\cellx4000 r%1\\cell b\\cell\\row ").arg(i);
        rtf += QLatin1Char('}');
        QWidget main;
        auto *richDsc = new QTextEdit(&main);
        vd::richtext::RtfReader::Options options;
        options.baseDirection = Qt::RightToLeft;
        QVERIFY(vd::richtext::RtfReader::read(rtf, richDsc->document(), options));

        print::TfrmPrn frmPrn(&main);
        int pages = 0;
        QImage last;
        ModalWatch<QPrintPreviewDialog> watch(previewReady, [&](QPrintPreviewDialog &dialog) {
            dialog.resize(900, 1200);
            auto *preview = dialog.findChild<QPrintPreviewWidget *>();
            // Pages are counted from 1 in the preview widget, so the count is also the number of
            // the last page. It is fitted whole into the view and painted by processEvents()
            // before the grab, so its lower rows are in the picture too.
            pages = preview->pageCount();
            preview->fitInView();
            preview->setCurrentPage(pages);
            QApplication::processEvents();
            last = preview->findChild<QGraphicsView *>()->viewport()->grab().toImage();
            dialog.reject();
        });
        frmPrn.FormPrepare(nullptr, nullptr, richDsc);
        QVERIFY2(pages > rows / 40, qPrintable(QString::number(pages)));
        // The last page has its rows: more than its page number in ink.
        int inkRows = 0;
        // Counts rows of pixels that hold any ink, each once because of the break. In a grab 1200
        // pixels high more than 60 such rows are needed, which lines of a table give and a single
        // page number should not.
        for (int y = 0; y < last.height(); ++y)
            for (int x = 0; x < last.width(); ++x)
                if (ink(last, x, y)) {
                    ++inkRows;
                    break;
                }
        QVERIFY2(inkRows > last.height() / 20, qPrintable(QString::number(inkRows)));
    }

    // A page too long to lay out whole is not shown as blank pages: the preview's page
    // says why it cannot be printed.
    void previewOfAPageTooLongSaysSo()
    {
        QWidget main;
        auto *richDsc = new QTextEdit(&main);
        // Same measure as the refused page in the PDF test: 6000 lines of 1500 points come to at
        // least 9,000,000 points of height. The text is inserted straight into the document, so no
        // RTF is involved.
        QTextCursor cursor(richDsc->document());
        QTextCharFormat huge;
        huge.setFontPointSize(1500);
        for (int i = 0; i < 6000; ++i)
            cursor.insertText(QStringLiteral("x%1\n").arg(i), huge);
        print::TfrmPrn frmPrn(&main);
        int pages = 0;
        QImage shown;
        ModalWatch<QPrintPreviewDialog> watch(previewReady, [&](QPrintPreviewDialog &dialog) {
            dialog.resize(900, 1200);
            auto *preview = dialog.findChild<QPrintPreviewWidget *>();
            pages = preview->pageCount();
            preview->fitInView();
            QApplication::processEvents();
            shown = preview->findChild<QGraphicsView *>()->viewport()->grab().toImage();
            dialog.reject();
        });
        frmPrn.FormPrepare(nullptr, nullptr, richDsc);
        // One page and not thousands: the message takes the place of the whole text.
        QCOMPARE(pages, 1);
        // The reason stands in the middle of the page, where no page number is.
        int ink = 0;
        // Looks at the middle third of the height and the middle half of the width; in a grab of
        // 900 by 1200 that is x from 225 to 674 and y from 400 to 799. `::ink` names the function,
        // since the local count of the same name hides it.
        for (int y = shown.height() / 3; y < 2 * shown.height() / 3; ++y)
            for (int x = shown.width() / 4; x < 3 * shown.width() / 4; ++x)
                ink += ::ink(shown, x, y);
        QVERIFY2(ink > 50, qPrintable(QString::number(ink)));
    }

    // Timers go on behind the preview: a page that replaces the one on display (an
    // automatic advance) is not what the preview's print button prints.
    void previewPrintsThePageShownWhenPrintingBegan()
    {
        QWidget main;
        auto *richDsc = new QTextEdit(&main);
        richDsc->setPlainText(QStringLiteral("صفحه‌ی نخست"));
        main.show();
        print::TfrmPrn frmPrn(&main);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("kept.pdf"));
        // The pane's text is changed first and printing is asked for afterwards.
        // QPrintPreviewWidget::print() emits paintRequested once more, so the pages are drawn anew
        // at a time when the pane already holds the next page; the earlier text can come only from
        // a copy kept since the start. The printer is turned to a PDF file so that the result can
        // be read back.
        ModalWatch<QPrintPreviewDialog> watch(previewReady, [&](QPrintPreviewDialog &dialog) {
            richDsc->setPlainText(QStringLiteral("صفحه‌ی بعدی"));
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(pdf);
            dialog.findChild<QPrintPreviewWidget *>()->print();
            dialog.accept();
        });
        frmPrn.FormPrepare(nullptr, nullptr, richDsc);
        // Both directions are checked: the first page's words must be there, and the word that
        // only the second page has must not.
        const QString text = readable(pdfText(pdf));
        QVERIFY2(text.contains(readable(QStringLiteral("صفحه‌ی نخست"))),
                 qPrintable(text));
        QVERIFY(!text.contains(readable(QStringLiteral("بعدی"))));
    }

    void lineageLines_data()
    {
        // A title at depth n has n stars, each followed by a space, and the root counts as depth
        // 1. An empty chain gives no lines, not one empty line.
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("root") << QStringList{"ریشه"} << QStringList{"* ریشه"};
        QTest::newRow("depth 3") << QStringList{"ریشه", "الف", "ب"}
                                 << QStringList{"* ریشه", "* * الف", "* * * ب"};
    }
    void lineageLines()
    {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, lines);
        QCOMPARE(print::lineageLines(titles), lines);
    }

    void lineageWindowShowsTheSelectedChain()
    {
        controls::TLumoTreeView tree;
        // The root's title has a space on each side, and the line expected below has none, so
        // titles are trimmed on their way into the memo.
        tree.setNodes(chain({QStringLiteral(" ریشه "), QStringLiteral("فصل"), QStringLiteral("بخش"),
                             QStringLiteral("زیربخش")}));
        QPalette p = tree.palette();
        // The colour and the size of 17 points are unusual on purpose: the memo must take its
        // background from the tree and its font from the argument, and defaults would not match.
        p.setColor(QPalette::Base, QColor(200, 220, 240));
        tree.setPalette(p);
        QFont pageFont(QStringLiteral("Noto Naskh Arabic"), 17);

        print::TfrmShajare frmShajare(nullptr);
        // Nothing selected: an empty memo.
        frmShajare.fill(tree, pageFont);
        QCOMPARE(frmShajare.memo()->toPlainText(), QString());

        // Selects the third of four nodes. The fourth, its child, must not appear, since the
        // lineage runs from the root down to the selected node and stops there. The form was
        // filled once already, so this also shows that a second fill() replaces the text.
        tree.Select(tree.Items().nodeAt(2));
        frmShajare.fill(tree, pageFont);
        QCOMPARE(frmShajare.memo()->toPlainText(), QStringLiteral("* ریشه\n* * فصل\n* * * بخش"));
        QCOMPARE(frmShajare.memo()->font().pointSize(), 17);
        QCOMPARE(frmShajare.memo()->palette().color(QPalette::Base), QColor(200, 220, 240));
    }

    // Every line of the chain ends at the memo's right edge, a Latin title's too.
    void lineageLinesStartAtTheRight()
    {
        controls::TLumoTreeView tree;
        // The Latin title comes first because its own letters would start the line at the left;
        // the Persian ones would stand at the right in any case.
        tree.setNodes(chain(
            {QStringLiteral("Sample Library"), QStringLiteral("فصل"), QStringLiteral("بخش")}));
        tree.Select(tree.Items().nodeAt(2));
        print::TfrmShajare frmShajare(nullptr);
        frmShajare.fill(tree, QFont(QStringLiteral("Noto Naskh Arabic"), 12));
        frmShajare.show();
        // Waits until the window is really on screen, since the lines get their final width and
        // position from the shown memo.
        QVERIFY(QTest::qWaitForWindowExposed(&frmShajare));
        QPlainTextEdit *memo = frmShajare.memo();
        const qreal width = memo->viewport()->width();
        int lines = 0;
        for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next(), ++lines) {
            // A block that has not been laid out has no lines, and lineAt(0) may be asked only
            // when there is one.
            QVERIFY(b.layout() && b.layout()->lineCount() > 0);
            // naturalTextRect() covers the text itself, where the line's own rectangle would span
            // the full width and touch the right edge whatever the alignment.
            const QRectF text = b.layout()->lineAt(0).naturalTextRect();
            // The right end may miss the edge by less than 12 pixels, which leaves room for
            // margins. In a memo 300 wide the text must end beyond 288 and begin beyond 100, so a
            // line that merely fills the width does not pass.
            QVERIFY2(text.right() > width - 12 && text.left() > width / 3,
                     qPrintable(QStringLiteral("%1: %2..%3 of %4")
                                    .arg(b.text())
                                    .arg(text.left())
                                    .arg(text.right())
                                    .arg(width)));
        }
        QCOMPARE(lines, 3);
    }

    void lineageDeeperThanItsListKeepsTheNearestTitles()
    {
        // Twenty titles more than the list holds. Were the limit 100, the chain would be n0 to
        // n119 and the result n20 to n119: the climb from the deepest node keeps the nearest
        // titles and drops those at the root, and the list still runs from the top down.
        QStringList titles;
        for (int i = 0; i < print::kMaxLineageTitles + 20; ++i)
            titles << QStringLiteral("n%1").arg(i);
        controls::TLumoTreeView tree;
        tree.setNodes(chain(titles));
        const QStringList chainTitles =
            print::lineageTitles(tree.Items(), tree.Items().nodeAt(qint32(titles.size() - 1)));
        QCOMPARE(chainTitles.size(), print::kMaxLineageTitles);
        QCOMPARE(chainTitles.first(), QStringLiteral("n20"));
        QCOMPARE(chainTitles.last(), titles.last());
    }
};

VD_TEST_MAIN(TestPrint)
#include "tst_print.moc"
