/*
 * Replaces Arabic yeh and kaf with their Persian forms, and tells from a sample text whether a
 * right-to-left language is Persian.
 */
#include "platform/text/PersianLetters.h"

namespace vd::text {

namespace {
constexpr char16_t kArabicYeh = 0x064A, kArabicKaf = 0x0643;
constexpr char16_t kPersianYeh = 0x06CC, kPersianKaf = 0x06A9;
} // namespace

bool hasPersianOnlyLetters(QStringView text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0x067E: // peh
        case 0x0686: // tcheh
        case 0x0698: // jeh
        case 0x06AF: // gaf
            return true;
        default:
            break;
        }
    }
    return false;
}

bool isPersianLanguage(bool rightToLeft, QStringView sample)
{
    // A sample without any of the four letters, an empty one included, gives false even for
    // right-to-left text.
    return rightToLeft && hasPersianOnlyLetters(sample);
}

QString persianLetters(QString text)
{
    // Most texts need no change; detach only when one does.
    qsizetype i = 0;
    const qsizetype n = text.size();
    const QChar *data = text.constData();
    while (i < n && data[i] != QChar(kArabicYeh) && data[i] != QChar(kArabicKaf))
        ++i;
    if (i == n)
        return text;
    // Here data() detaches a shared string, so a new pointer is needed; i already stands at the
    // first letter to change.
    QChar *out = text.data();
    for (; i < n; ++i) {
        if (out[i] == QChar(kArabicYeh))
            out[i] = QChar(kPersianYeh);
        else if (out[i] == QChar(kArabicKaf))
            out[i] = QChar(kPersianKaf);
    }
    return text;
}

} // namespace vd::text
