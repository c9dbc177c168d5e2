/*
 * Shortens a label's text to a length limit that includes the ellipsis; a limit below one disables
 * the cut.
 */
#include "platform/text/DisplayText.h"

namespace vd::text {

QString labelText(const QString &text, qsizetype maxChars)
{
    if (maxChars < 1 || text.size() <= maxChars)
        return text;
    qsizetype cut = maxChars - 1;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

} // namespace vd::text
