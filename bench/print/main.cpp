// Prints a page whose description is a table of N rows (100,000 by default), the page a
// user prints: the rich text read into a document, laid out on A4 pages and painted into
// a PDF file (as vd_print and the preview's print button do), then into the print preview
// (as the reader's print window shows it). Reports the time of each step, the pages and
// the peak resident memory.
//
// Baseline: none; the figure stands against the page count (a printer prints a few pages
// a second) and against the earlier result, one blank page for 100,000 rows.
//
//   bench_print [rows] [--no-preview]

#include "platform/richtext/RtfReader.h"
#include "reader/print/PagePrinter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace print = vd::reader::print;

namespace {

double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 100000;
    bool preview = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-preview") == 0)
            preview = false;
        else
            rows = std::max(1, std::atoi(argv[i]));
    }

    QString rtf = QStringLiteral("{\\rtf1\\ansi ");
    rtf.reserve(rows * 50);
    for (int i = 0; i < rows; ++i)
        rtf += QStringLiteral("\\trowd\\cellx2000\\cellx4000 r%1\\cell b\\cell\\row ").arg(i);
    rtf += QLatin1Char('}');

    QElapsedTimer clock;
    clock.start();
    QTextDocument document;
    vd::richtext::RtfReader::Options options;
    options.baseDirection = Qt::RightToLeft;
    options.persianLetters = true;
    if (!vd::richtext::RtfReader::read(rtf, &document, options)) {
        std::fputs("bench_print: the table cannot be read\n", stderr);
        return 1;
    }
    const double readMs = clock.restart();

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("table.pdf")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    print::PrintOutcome pdf;
    {
        QPdfWriter writer(&file);
        print::setUpPrintedPage(writer);
        pdf = print::printDocument(document, writer);
    }
    file.close();
    const double pdfMs = clock.restart();
    std::printf("%-10s %8s %10s %10s %10s\n", "rows", "pages", "read ms", "PDF ms", "PDF MB");
    std::printf("%-10d %8d %10.0f %10.0f %10.1f\n", rows, pdf.pages, readMs, pdfMs,
                double(file.size()) / 1e6);
    if (!pdf)
        std::printf("not printed: %s\n", qPrintable(pdf.error));

    if (preview) {
        QPrinter printer(QPrinter::HighResolution);
        print::setUpPrintedPage(printer);
        QPrintPreviewWidget widget(&printer);
        QObject::connect(&widget, &QPrintPreviewWidget::paintRequested,
                         [&](QPrinter *p) { print::printDocument(document, *p); });
        clock.restart();
        widget.updatePreview();
        const double previewMs = clock.elapsed();
        std::printf("preview: %d pages in %.0f ms\n", widget.pageCount(), previewMs);
    }
    std::printf("peak resident memory: %.0f MB\n", peakMb());
    return pdf ? 0 : 1;
}
