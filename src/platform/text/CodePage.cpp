#include "platform/text/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace vd::text {

QByteArray codePageName(int codePage)
{
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1200:
        return "UTF-16LE";
    case 10000:
        return "macintosh";
    case 20127:
        return "US-ASCII";
    case 28591:
        return "ISO-8859-1";
    case 28596:
        return "ISO-8859-6";
    case 65001:
        return "UTF-8";
    default:
        break;
    }
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + QByteArray::number(codePage);
    return {};
}

bool isCodePageSupported(int codePage)
{
    const QByteArray name = codePageName(codePage);
    return !name.isEmpty() && QStringDecoder(name.constData()).isValid();
}

QString decode(QByteArrayView bytes, int codePage)
{
    QByteArray name = codePageName(codePage);
    QStringDecoder decoder(name.isEmpty() ? "windows-1256" : name.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1256");
    return decoder(bytes);
}

namespace {
// Persian text often uses letters that the Arabic code page writes with their Arabic
// forms: Farsi yeh as yeh, and Persian or Arabic-Indic digits as ASCII digits.
QString foldForArabicCodePage(QStringView text)
{
    QString folded = text.toString();
    for (QChar &c : folded) {
        const char16_t u = c.unicode();
        if (u == 0x06CC)
            c = QChar(0x064A);
        else if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(char16_t(u'0' + (u - 0x06F0)));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(char16_t(u'0' + (u - 0x0660)));
    }
    return folded;
}

// The converters write the control character SUB (0x1A) for a character the code page
// lacks; the reader's texts want the visible '?' there.
QByteArray withQuestionMarks(QByteArray bytes, QStringView text)
{
    if (bytes.contains('\x1a') && !text.contains(QChar(0x1A)))
        bytes.replace('\x1a', '?');
    return bytes;
}

QByteArray encodeAs(QStringView text, int codePage)
{
    if (codePage == kArabicCodePage || codePageName(codePage).isEmpty()) {
        QStringEncoder arabic("windows-1256");
        return arabic(foldForArabicCodePage(text));
    }
    QStringEncoder encoder(codePageName(codePage).constData());
    if (!encoder.isValid())
        encoder = QStringEncoder("windows-1256");
    return encoder(text);
}
} // namespace

QByteArray encode(QStringView text, int codePage)
{
    return withQuestionMarks(encodeAs(text, codePage), text);
}

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000; // Mac
    case 128:
        return 932; // Shift JIS
    case 129:
        return 949; // Hangul
    case 134:
        return 936; // GB2312
    case 136:
        return 950; // Big5
    case 161:
        return 1253; // Greek
    case 162:
        return 1254; // Turkish
    case 163:
        return 1258; // Vietnamese
    case 177:
        return 1255; // Hebrew
    case 178:
        return 1256; // Arabic
    case 179:
        return 1256; // Arabic traditional
    case 180:
        return 1256; // Arabic user
    case 186:
        return 1257; // Baltic
    case 204:
        return 1251; // Cyrillic
    case 222:
        return 874; // Thai
    case 238:
        return 1250; // Eastern European
    case 254:
        return 437; // PC 437
    default:
        return 0;
    }
}

} // namespace vd::text
