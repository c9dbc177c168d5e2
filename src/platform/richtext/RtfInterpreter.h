#pragma once

// Gives the tokens of RTF their meaning: the group state (character and paragraph
// properties, destination, \uc), what each control word does in each destination (one
// table of them all), and the body handed to the document builder.

#include "platform/richtext/RtfReader.h"

#include <QByteArrayView>

class QTextDocument;

namespace vd::richtext {

// Reads `rtf` (from its opening brace) into `into`, which the caller has cleared; returns
// whether groups were still open at the end of the input.
bool readRtfBody(QByteArrayView rtf, QTextDocument *into, const RtfReader::Options &options);

} // namespace vd::richtext
