// A text page with a 200 KB description, from the book database to a laid-out RichDsc:
// the page display reads the row, composes the document, reads the RTF and the pane lays
// it out.
//
// Baseline: the same row and the same composed document through Debian's unrtf --html
// and setHtml into the same pane. unrtf drops raw UTF-8, so it gets the document as an
// RTF writer for code page 1256 writes it (every Persian letter a \'hh escape, done
// before the clock starts); both panes must lay out the same number of characters, or no
// ratio is printed.
//
//   bench_page [benchmark options]

#include "BenchSupport.h"
#include "controls/tree/TLumoTreeView.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "platform/richtext/RtfReader.h"
#include "reader/core/DataFiles.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/NavigatorPageTree.h"
#include "reader/core/page/PageComposer.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace vd::reader;

constexpr qsizetype kTargetChars = 200 * 1024;

// Stored description text: Persian paragraphs with numbers, page marks, a Wingdings
// bullet and a little Latin, as authoring tools write them.
QString description()
{
    const QString sentences[] = {
        QStringLiteral("در این کتاب از تاریخ و فرهنگ ایران سخن رفته است و خواننده با "
                       "نام‌های بزرگ آشنا می‌شود."),
        QStringLiteral("نویسنده در فصل دوم به شرح زندگی شاعران "
                       "پرداخته و نمونه‌هایی از اشعار ایشان را "
                       "آورده است."),
        QStringLiteral("این بخش با یادداشت‌هایی درباره منابع و "
                       "شیوه تصحیح متن به پایان می‌رسد و "
                       "خواننده را به فصل بعد راهنمایی می‌کند."),
    };
    QString out;
    int paragraph = 0;
    while (out.size() < kTargetChars) {
        ++paragraph;
        out += QStringLiteral("{\\cf1 %1} ").arg(paragraph);
        for (int k = 0; k < 4; ++k)
            out += sentences[(paragraph + k) % 3] + QLatin1Char(' ');
        out += QStringLiteral("{\\f2 l} Persian text (ISBN 964-00-0000-%1) {\\cf2 [%2]}\\par ")
                   .arg(paragraph % 10)
                   .arg(paragraph);
    }
    return out;
}

// The main window over a one-page library, shown offscreen with a page area of a usual
// size.
struct Reader
{
    QTemporaryDir dir;
    std::unique_ptr<TfrmTree> window;
    std::unique_ptr<vd::controls::TLumoTreeView> treeView;
    std::unique_ptr<TreeNavigator> navigator;
    std::unique_ptr<NavigatorPageTree> tree;
    PageDisplay *page = nullptr;

    Reader()
    {
        window = std::make_unique<TfrmTree>(QStringList{}, dir.path());
        window->state().ADOConnection1 = vd::db::Database::open(
            dir.filePath(QStringLiteral("VellaDex.vdb")), vd::db::Database::Mode::Create);
        vd::db::createBookSchema(window->state().ADOConnection1);
        vd::db::Statement s = window->state().ADOConnection1.prepare(QStringLiteral(
            "INSERT INTO BookTree (Cod, LevelId, Name, Type, LangCod, Dsc, SubDsc) VALUES"
            " ('0000000045', 1, ?1, 2, 0, ?2, ?3)"));
        s.bind(1, QStringLiteral("تاریخ ادبیات"));
        s.bind(2, description());
        s.bind(3, QStringLiteral("{\\cf1 (۱)} زیرنویس صفحه"));
        s.exec();
        for (const char *face : {"Titr", "B Nazanin", "Nazli"}) {
            std::array<QString, 8> row;
            row[1] = QLatin1String(face);
            window->state().Fonts.rows.push_back(row);
        }
        AppRecord &a = window->state().AppRec;
        a.DscTitle = {0, 18, 1, 0x00800000};
        a.Dsc = {1, 14, 0, 0};
        a.DscNumer = {2, 12, 0, 0x000000FF};
        a.DscPage = {2, 10, 0, 0x00008000};
        a.SubDsc = {2, 11, 0, 0x00404040};
        a.DscBackColor = 0x00FFFFFF;
        a.LineSpace = QStringLiteral("360");

        treeView = std::make_unique<vd::controls::TLumoTreeView>();
        navigator = std::make_unique<TreeNavigator>(*treeView, window->state().AppRec);
        navigator->FillTreeFromDataBase(window->state().ADOConnection1, 1);
        tree = std::make_unique<NavigatorPageTree>(*navigator);
        page = new PageDisplay(*window);
        page->setTree(tree.get());
        page->SetinitPageFonts();

        window->resize(1200, 800);
        window->show();
        QCoreApplication::processEvents();
        // The page once, so that the panes have their size and fonts are loaded.
        showPage();
    }

    QTextEdit &pane() const { return *window->pageArea().RichDsc; }

    void showPage()
    {
        page->Load_Dsc_And_SubDsc(QStringLiteral("تاریخ ادبیات"), QStringLiteral("45"), true);
    }

    // Everything laid out, not only what the pane shows first.
    void layOutFully() const
    {
        QTextDocument *doc = pane().document();
        benchmark::DoNotOptimize(doc->documentLayout()->documentSize());
        benchmark::DoNotOptimize(doc->documentLayout()->blockBoundingRect(doc->lastBlock()));
    }
};

// Made on first use and freed before the application object goes.
std::unique_ptr<Reader> g_reader;

Reader &reader()
{
    if (!g_reader)
        g_reader = std::make_unique<Reader>();
    return *g_reader;
}

double pageToLaidOutPane(bool fully = true)
{
    Reader &r = reader();
    QElapsedTimer timer;
    timer.start();
    r.showPage();
    if (fully)
        r.layOutFully();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The same database row and composed document, through unrtf (which reads a file) and
// setHtml into the same pane.
double unrtfToLaidOutPane(const QTemporaryDir &dir)
{
    Reader &r = reader();
    QElapsedTimer timer;
    timer.start();
    vd::db::Statement s = r.window->state().ADOConnection1.prepare(
        QStringLiteral("SELECT Dsc FROM BookTree WHERE Cod=?1"));
    s.bind(1, codeText(45));
    s.next();
    const PageComposer composer{r.page->Fonts, 1, 1, r.window->state().AppRec.LineSpace};
    const QString rtf = composer.dscDocument(QStringLiteral("تاریخ ادبیات"), s.text(u"Dsc"), {});
    const double composed = double(timer.nsecsElapsed()) / 1e6;
    // The escaping stands for a composer that writes code page 1256 itself: not timed.
    const QByteArray escaped = vd::bench::withCodePageEscapes(rtf);
    timer.restart();
    r.pane().setHtml(QString::fromUtf8(vd::bench::unrtfToHtml(escaped, dir)));
    r.layOutFully();
    return composed + double(timer.nsecsElapsed()) / 1e6;
}

void BM_PageToLaidOutRichDsc(benchmark::State &state)
{
    reader();
    for (auto _ : state)
        pageToLaidOutPane();
    state.SetLabel("200 KB description, full layout");
}

// What the reader waits for before the page shows: the pane lays out the visible part
// first.
void BM_PageToFirstScreen(benchmark::State &state)
{
    Reader &r = reader();
    for (auto _ : state) {
        r.showPage();
        // What is visible is laid out; this only checks it.
        benchmark::DoNotOptimize(r.pane().document()->documentLayout()->hitTest(
            QPointF(10, r.pane().viewport()->height()), Qt::FuzzyHit));
    }
}

void BM_UnrtfHtmlToLaidOutRichDsc(benchmark::State &state)
{
    if (vd::bench::unrtfProgram().isEmpty()) {
        state.SkipWithError("unrtf is not installed");
        return;
    }
    QTemporaryDir dir;
    for (auto _ : state)
        unrtfToLaidOutPane(dir);
}

// The stages on their own: the document read into a QTextDocument of its own and laid out
// at the pane's width.
void BM_StageReadDetached(benchmark::State &state)
{
    Reader &r = reader();
    const QString rtf = r.page->dscDocument();
    vd::richtext::RtfReader::Options options;
    options.baseDirection = Qt::RightToLeft;
    for (auto _ : state) {
        QTextDocument doc;
        vd::richtext::RtfReader::read(rtf, &doc, options);
        if (state.range(0)) {
            doc.setTextWidth(r.pane().viewport()->width());
            benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
        }
    }
    state.SetLabel(state.range(0) ? "read + layout" : "read");
}
BENCHMARK(BM_StageReadDetached)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StageReadIntoPane(benchmark::State &state)
{
    Reader &r = reader();
    const QString rtf = r.page->dscDocument();
    vd::richtext::RtfReader::Options options;
    options.baseDirection = Qt::RightToLeft;
    for (auto _ : state) {
        vd::richtext::RtfReader::read(rtf, r.pane().document(), options);
        if (state.range(0))
            r.pane().moveCursor(QTextCursor::Start);
    }
    state.SetLabel(state.range(0) ? "read + cursor" : "read");
}
BENCHMARK(BM_StageReadIntoPane)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PageToLaidOutRichDsc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageToFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnrtfHtmlToLaidOutRichDsc)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELLADEX_MESSAGES", "stderr");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();

    if (!vd::bench::unrtfProgram().isEmpty()) {
        QTemporaryDir dir;
        std::vector<double> first, ours, theirs;
        qsizetype ourCharacters = 0, theirCharacters = 0;
        for (int k = 0; k < 7; ++k) {
            first.push_back(pageToLaidOutPane(false));
            ours.push_back(pageToLaidOutPane());
            ourCharacters = vd::bench::laidOutCharacters(*reader().pane().document());
            theirs.push_back(unrtfToLaidOutPane(dir));
            theirCharacters = vd::bench::laidOutCharacters(*reader().pane().document());
        }
        const double f = vd::bench::median(first), a = vd::bench::median(ours),
                     b = vd::bench::median(theirs);
        std::printf("baseline: unrtf --html + setHtml of the same composed page, escaped for "
                    "code page 1256, into the same pane\n");
        if (ourCharacters != theirCharacters) {
            std::printf("the two panes lay out different texts (%lld and %lld characters): no "
                        "ratio\n",
                        static_cast<long long>(ourCharacters),
                        static_cast<long long>(theirCharacters));
            std::fflush(stdout);
            g_reader.reset();
            benchmark::Shutdown();
            return 1;
        }
        std::printf("%lld characters laid out by both panes\n",
                    static_cast<long long>(ourCharacters));
        std::printf("page of %lld characters of RTF: shown (first screen laid out) %.1f ms "
                    "(target < 30 ms); fully laid out %.1f ms; unrtf --html + setHtml, fully laid "
                    "out %.1f ms; ratio %.2f\n",
                    static_cast<long long>(reader().page->dscDocument().size()), f, a, b, a / b);
    }
    std::fflush(stdout);
    g_reader.reset();
    benchmark::Shutdown();
    return 0;
}
