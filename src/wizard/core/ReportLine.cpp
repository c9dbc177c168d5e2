/*
 * Splits the text at line breaks, skips blank lines and flushes once at the end, so nothing stays
 * in the stream's buffer.
 */
#include "wizard/core/ReportLine.h"

#include <QStringList>

namespace vd::setup {

void reportLine(std::FILE *report, const char *program, const QString &text)
{
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        std::fprintf(report, "%s: %s\n", program, line.toUtf8().constData());
    }
    std::fflush(report);
}

} // namespace vd::setup
