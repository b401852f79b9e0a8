/*
 * Turns bytes into Base64 text and back through Qt's QByteArray, keeping no state between calls.
 */
#include "platform/Base64.h"

#include <QByteArray>

namespace Base64 {

std::string encode(std::string_view bytes)
{
    const QByteArray b64 = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64();
    return std::string(b64.constData(), static_cast<size_t>(b64.size()));
}

std::string decode(std::string_view text)
{
    const QByteArray raw = QByteArray::fromBase64(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // The explicit size keeps a zero byte in the decoded data from ending the string early.
    return std::string(raw.constData(), static_cast<size_t>(raw.size()));
}

} // namespace Base64
