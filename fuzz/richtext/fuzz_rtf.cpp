// libFuzzer entry for the RTF reader: any bytes must give a document or a clean error, in
// time and memory linear in their size. Built and run by run-fuzz.sh.

#include "platform/richtext/PlainText.h"
#include "platform/richtext/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int appArgc = 1;
    static char *appArgv[] = {(*argc > 0) ? (*argv)[0] : const_cast<char *>("fuzz_rtf"), nullptr};
    static QGuiApplication app(appArgc, appArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using vd::richtext::RtfReader;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The input's length picks the options, so the seeds stay plain RTF files.
    RtfReader::Options options;
    options.baseDirection = (size & 1) ? Qt::RightToLeft : Qt::LeftToRight;
    options.plainTextFallback = (size & 4) != 0;
    options.pixelsPerInch = 96;

    QTextDocument doc;
    const RtfReader::Result result = (size & 2)
                                         ? RtfReader::read(QString::fromUtf8(bytes), &doc, options)
                                         : RtfReader::read(bytes, &doc, options);
    if (result.ok() == !result.message.isEmpty())
        std::abort(); // a failure without a reason, or a success with one
    const QString text = vd::richtext::plainText(doc);
    if (text.size() != doc.characterCount() - 1)
        std::abort(); // positions of the text must be positions of the document
    if (size < 16384) {
        doc.setTextWidth(300);
        doc.documentLayout()->documentSize();
    }
    return 0;
}
