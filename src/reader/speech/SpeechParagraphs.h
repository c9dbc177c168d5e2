#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace vd::reader::speech {

// One paragraph of a shown page that has something to say: where it stands in the
// document (characters, one per paragraph end) and its text cut into sentences, the
// pieces the voice reads one by one.
struct SpeechParagraph
{
    int position = 0;
    int length = 0; // without the paragraph end
    QStringList sentences;

    QString text() const { return sentences.join(QLatin1Char(' ')); }
    friend bool operator==(const SpeechParagraph &, const SpeechParagraph &) = default;
};

// The paragraphs of a document in reading order (table cells included), leaving out
// those with no letter or digit (blank lines, rules of dashes, pictures) and the note
// markers the page display puts into the document.
QList<SpeechParagraph> speechParagraphs(const QTextDocument &document);

// The sentences of one paragraph's text, trimmed; pieces without a letter or digit are
// left out.
QStringList speechSentences(const QString &text);

// Whether a text has anything a voice could read.
bool hasSpeakableText(const QString &text);

} // namespace vd::reader::speech
