/*
 * Cuts a text document into the pieces a voice reads. speechParagraphs() walks the blocks, joins
 * their fragments without the note markers and passes the text to speechSentences(), which splits
 * it at sentence boundaries; hasSpeakableText() decides in both what is worth keeping. Positions
 * refer to the document but sentences are cleaned text, so an offset within a sentence is not a
 * document offset.
 */
#include "reader/speech/SpeechParagraphs.h"

#include "reader/notes/NoteMarks.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace vd::reader::speech {

namespace {

// What the document holds besides words: picture and object places, and the line,
// paragraph and tab characters a paragraph may carry inside it.
QString spokenCharacters(const QTextFragment &fragment)
{
    QString text = fragment.text();
    for (QChar &c : text) {
        switch (c.unicode()) {
        case QChar::ObjectReplacementCharacter:
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
        case QChar::Nbsp:
        case u'\t':
        case u'\n':
        case u'\r':
            // A space rather than nothing keeps the words on both sides apart; speechSentences()
            // later shrinks runs of spaces to one.
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace

bool hasSpeakableText(const QString &text)
{
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

QStringList speechSentences(const QString &text)
{
    QStringList sentences;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    qsizetype start = 0;
    // The finder answers -1 past the last boundary, which ends the loop; empty text gives no
    // sentences.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QString sentence = text.mid(start, end - start).simplified();
        start = end;
        // After "Go." a piece "***" makes the last sentence "Go. ***"; with no sentence before it,
        // the piece is dropped.
        if (hasSpeakableText(sentence))
            sentences.append(sentence);
        else if (!sentence.isEmpty() && !sentences.isEmpty())
            sentences.last() += QLatin1Char(' ') + sentence; // a closing quote or bracket
    }
    return sentences;
}

QList<SpeechParagraph> speechParagraphs(const QTextDocument &document)
{
    QList<SpeechParagraph> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() ||
                fragment.charFormat().hasProperty(NoteMarks::kMarkerProperty))
                continue;
            text += spokenCharacters(fragment);
        }
        if (!hasSpeakableText(text))
            continue;
        SpeechParagraph p;
        p.position = block.position();
        // block.length() counts the paragraph end, so ten characters give 11 and 10 is kept. Note
        // markers left out of the text still count here.
        p.length = block.length() - 1;
        p.sentences = speechSentences(text);
        if (!p.sentences.isEmpty())
            paragraphs.append(std::move(p));
    }
    return paragraphs;
}

} // namespace vd::reader::speech
