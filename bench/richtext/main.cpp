// Reading a 200 KB page description, composed as the page display composes it, into a
// laid-out QTextDocument. Two forms of the stored body: literal characters (the library
// format) and \'hh escapes of code page 1256 (what older authoring tools wrote).
//
// Baseline: the same document through Debian's unrtf --html and QTextDocument::setHtml,
// laid out at the same width. unrtf drops raw UTF-8, so it always gets the document as
// an RTF writer for code page 1256 writes it (every Persian letter a \'hh escape); the
// two sides must lay out the same number of characters, or no ratio is printed.

#include "BenchSupport.h"
#include "platform/richtext/RtfReader.h"
#include "platform/text/CodePage.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr qreal kPageWidth = 800;
constexpr qsizetype kTargetBytes = 200 * 1024;

QByteArray escaped(const QString &text)
{
    QByteArray out;
    for (const char byte : vd::text::encode(text)) {
        const auto b = uchar(byte);
        if (b < 0x80)
            out += char(b);
        else
            out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
    }
    return out;
}

// Body text as stored: paragraphs of Persian prose with numbers in the number colour, page
// marks, Wingdings bullets and a little Latin.
QByteArray body(bool escapes)
{
    const QString sentences[] = {
        QString::fromUtf8("در این کتاب از تاریخ و فرهنگ ایران سخن رفته است و خواننده با "
                          "نام‌های بزرگ آشنا می‌شود."),
        QString::fromUtf8("نویسنده در فصل دوم به شرح زندگی شاعران "
                          "پرداخته و نمونه‌هایی از اشعار ایشان "
                          "را آورده است."),
        QString::fromUtf8(
            "این بخش با یادداشت‌هایی درباره منابع و شیوه "
            "تصحیح متن به پایان می‌رسد و خواننده را به فصل "
            "بعد راهنمایی می‌کند."),
    };
    QByteArray out;
    int paragraph = 0;
    while (out.size() < kTargetBytes) {
        ++paragraph;
        out += "{\\cf1 " + QByteArray::number(paragraph) + "} ";
        for (int k = 0; k < 4; ++k) {
            const QString &s = sentences[(paragraph + k) % 3];
            out += escapes ? escaped(s) : s.toUtf8();
            out += ' ';
        }
        out +=
            "{\\f2 l} Persian text (ISBN 964-00-0000-" + QByteArray::number(paragraph % 10) + ") ";
        out += "{\\cf2 [" + QByteArray::number(paragraph) + "]}\\par ";
    }
    return out;
}

QByteArray composed(bool escapes)
{
    const QString title = QString::fromUtf8("تاریخ ادبیات");
    const QByteArray t = escapes ? escaped(title) : title.toUtf8();
    QByteArray children;
    // "\par " with its space: unrtf drops a character that follows a control word
    // directly, and the comparison must lay out the same text on both sides.
    for (int k = 1; k <= 3; ++k)
        children +=
            ">" +
            (escapes ? escaped(QString::fromUtf8("فصل ")) : QString::fromUtf8("فصل ").toUtf8()) +
            QByteArray::number(k) + "\\par ";
    return "{\\rtf1\\fbidis\\ansi\\ansicpg1256\\deff0\\deflang1065{\\fonttbl{"
           "\\f0\\fnil\\fcharset178 "
           "Titr;}{\\f1\\fnil\\fcharset178 B Nazanin;}{\\f2\\fnil\\fprq2\\fcharset2 Wingdings;}}"
           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
           "\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
           "\\qc\\lang1033\\f0\\fs36\\sl360\\slmult1\\b\\cf3 " +
           t + " \\par \\qr\\lang1033\\f1\\fs28\\sl360\\slmult1\\b\\cf4 " + body(escapes) +
           " \\par \\b\\cf2 " + children + " \\cf4\\par }";
}

const QByteArray &document(bool escapes)
{
    static const QByteArray literal = composed(false);
    static const QByteArray hex = composed(true);
    return escapes ? hex : literal;
}

vd::richtext::RtfReader::Options paneOptions()
{
    vd::richtext::RtfReader::Options options;
    options.baseDirection = Qt::RightToLeft;
    return options;
}

void layOut(QTextDocument &doc)
{
    doc.setTextWidth(kPageWidth);
    benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
}

double readAndLayOut(const QByteArray &rtf)
{
    QElapsedTimer timer;
    timer.start();
    QTextDocument doc;
    vd::richtext::RtfReader::read(QByteArrayView(rtf), &doc, paneOptions());
    layOut(doc);
    return timer.nsecsElapsed() / 1e6;
}

// The document as unrtf must get it: escaped, whichever form the reader reads.
const QByteArray &unrtfInput(bool escapes)
{
    static const QByteArray fromLiteral =
        vd::bench::withCodePageEscapes(QString::fromUtf8(document(false)));
    static const QByteArray fromEscaped =
        vd::bench::withCodePageEscapes(QString::fromUtf8(document(true)));
    return escapes ? fromEscaped : fromLiteral;
}

double unrtfAndLayOut(const QByteArray &rtf, const QTemporaryDir &dir,
                      qsizetype *characters = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(vd::bench::unrtfToHtml(rtf, dir)));
    layOut(doc);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (characters)
        *characters = vd::bench::laidOutCharacters(doc);
    return ms;
}

qsizetype readerCharacters(const QByteArray &rtf)
{
    QTextDocument doc;
    vd::richtext::RtfReader::read(QByteArrayView(rtf), &doc, paneOptions());
    return vd::bench::laidOutCharacters(doc);
}

void BM_Read(benchmark::State &state)
{
    const QByteArray &rtf = document(state.range(0) != 0);
    for (auto _ : state) {
        QTextDocument doc;
        vd::richtext::RtfReader::read(QByteArrayView(rtf), &doc, paneOptions());
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.SetLabel(state.range(0) ? "escaped 1256" : "literal");
}

void BM_ReadAndLayOut(benchmark::State &state)
{
    const QByteArray &rtf = document(state.range(0) != 0);
    for (auto _ : state) {
        QTextDocument doc;
        vd::richtext::RtfReader::read(QByteArrayView(rtf), &doc, paneOptions());
        layOut(doc);
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.SetLabel(state.range(0) ? "escaped 1256" : "literal");
}

// What a reader waits for: QTextEdit lays out the visible part first and the rest as it is
// scrolled to or when idle.
void BM_ReadAndFirstScreen(benchmark::State &state)
{
    const QByteArray &rtf = document(state.range(0) != 0);
    for (auto _ : state) {
        QTextDocument doc;
        vd::richtext::RtfReader::read(QByteArrayView(rtf), &doc, paneOptions());
        doc.setTextWidth(kPageWidth);
        benchmark::DoNotOptimize(doc.documentLayout()->hitTest(QPointF(10, 1000), Qt::FuzzyHit));
    }
    state.SetLabel(state.range(0) ? "escaped 1256" : "literal");
}

void BM_UnrtfHtmlAndLayOut(benchmark::State &state)
{
    if (vd::bench::unrtfProgram().isEmpty()) {
        state.SkipWithError("unrtf is not installed");
        return;
    }
    const QByteArray &rtf = unrtfInput(state.range(0) != 0);
    QTemporaryDir dir;
    for (auto _ : state)
        unrtfAndLayOut(rtf, dir);
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.SetLabel(state.range(0) ? "escaped 1256" : "literal");
}

BENCHMARK(BM_Read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndLayOut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnrtfHtmlAndLayOut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();

    // The comparison in one line per form: medians of a few runs each way.
    if (!vd::bench::unrtfProgram().isEmpty()) {
        QTemporaryDir dir;
        std::printf("baseline: unrtf --html + setHtml + layout of the same document, escaped "
                    "for code page 1256\n");
        for (const bool escapes : {false, true}) {
            const QByteArray &rtf = document(escapes);
            const QByteArray &theirInput = unrtfInput(escapes);
            qsizetype theirCharacters = 0;
            std::vector<double> ours, theirs;
            for (int k = 0; k < 7; ++k) {
                ours.push_back(readAndLayOut(rtf));
                theirs.push_back(unrtfAndLayOut(theirInput, dir, &theirCharacters));
            }
            const qsizetype ourCharacters = readerCharacters(rtf);
            const char *form = escapes ? "escaped 1256" : "literal";
            if (ourCharacters != theirCharacters) {
                std::printf("%s: the two sides lay out different texts (%lld and %lld "
                            "characters): no ratio\n",
                            form, static_cast<long long>(ourCharacters),
                            static_cast<long long>(theirCharacters));
                continue;
            }
            const double a = vd::bench::median(ours);
            const double b = vd::bench::median(theirs);
            std::printf("%s, %lld bytes of RTF, %lld characters laid out by both: reader + "
                        "layout %.1f ms, unrtf --html + setHtml + layout %.1f ms, ratio %.2f\n",
                        form, static_cast<long long>(rtf.size()),
                        static_cast<long long>(ourCharacters), a, b, a / b);
        }
    }
    benchmark::Shutdown();
    return 0;
}
