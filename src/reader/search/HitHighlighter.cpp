#include "reader/search/HitHighlighter.h"

#include "reader/search/LetterFolding.h"

#include <QTextCursor>
#include <QTextDocument>

namespace vd::reader::search {

HighlightStrings prepareHighlight(const QString &searchText, SearchMode mode,
                                  bool occurrenceListVisible, const QString &occurrenceShortDsc)
{
    HighlightStrings strings;
    QString s = searchText.trimmed();
    switch (mode) {
    case SearchMode::Exact:
        s = QLatin1Char(' ') + s + QLatin1Char(' ');
        break;
    case SearchMode::Prefix:
        s = QLatin1Char(' ') + s;
        break;
    case SearchMode::Suffix:
        s = s + QLatin1Char(' ');
        break;
    case SearchMode::Root:
        break;
    }
    strings.S = s;
    if (occurrenceListVisible) {
        strings.W = s;
        const QString context = occurrenceShortDsc.trimmed();
        strings.S = context.size() > 6 ? context.mid(3, context.size() - 6) : QString();
    }
    return strings;
}

bool shouldHighlight(bool kindBox, bool chkSrchColor, const QString &paneText)
{
    return kindBox && chkSrchColor && !paneText.trimmed().isEmpty();
}

HighlightOutcome colourHits(QTextDocument &document, const HighlightStrings &strings,
                            const QColor &color)
{
    HighlightOutcome outcome;
    // Positions in the raw text are document positions (one per paragraph end), and the
    // folding keeps every length, so a hit found in the folded copy is the hit itself.
    const QString text = foldLetters(document.toRawText());
    const QString s = foldLetters(strings.S);
    const QString w = foldLetters(strings.W);
    auto find = [&](const QString &what, qsizetype from) -> qsizetype {
        if (what.isEmpty())
            return -1;
        return text.indexOf(what, from, Qt::CaseSensitive);
    };

    qsizetype p = find(s, 0);
    qsizetype length = s.size();
    if (p < 0 && !w.isEmpty()) {
        p = find(w, 0);
        if (p >= 0) {
            outcome.usedWord = true;
            length = w.size();
        }
    }
    while (p >= 0) {
        QTextCursor cursor(&document);
        cursor.setPosition(int(p));
        cursor.setPosition(int(p + length), QTextCursor::KeepAnchor);
        // The colour the selection shows is that of its first character.
        QTextCursor first(&document);
        first.setPosition(int(p + 1));
        const QColor shown = first.charFormat().foreground().color();
        QTextCharFormat format;
        format.setForeground(shown.rgb() == color.rgb() ? QColor(Qt::black) : color);
        cursor.mergeCharFormat(format);
        ++outcome.coloured;
        if (outcome.firstHit < 0) {
            outcome.firstHit = int(p);
            outcome.firstHitLength = int(length);
        }
        // After the word of a missing context, the search goes on for the context, which
        // is not there: only the word's first occurrence is coloured.
        p = find(s, p + length);
        length = s.size();
    }
    return outcome;
}

} // namespace vd::reader::search
