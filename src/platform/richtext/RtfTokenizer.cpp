/*
 * Keeps pointers into the caller's bytes, which must outlive the tokenizer, and hands out binary
 * data as views into them.
 */
#include "platform/richtext/RtfTokenizer.h"

#include <QtGlobal>

namespace vd::richtext {

RtfTokenizer::RtfTokenizer(QByteArrayView input)
    : m_p(reinterpret_cast<const uchar *>(input.data())), m_end(m_p + input.size())
{}

QByteArrayView RtfTokenizer::takeBinary(int count)
{
    // A negative count takes nothing.
    const qsizetype n = qMin<qsizetype>(qMax(count, 0), m_end - m_p);
    const QByteArrayView data(reinterpret_cast<const char *>(m_p), n);
    m_p += n;
    return data;
}

} // namespace vd::richtext
