#pragma once

// File names as the system stores them: bytes, which this system reads as UTF-8. A name whose
// bytes are not valid UTF-8 does not survive Qt's decoding (its bad bytes all become U+FFFD), so
// the decoded text may name another file or none. Such a name is decoded here with every byte
// that is no part of valid UTF-8 kept as a lone low surrogate (U+DC80 to U+DCFF): no valid name
// decodes to that, so the text stays apart from every other name, tells that it was not carried,
// and still gives back its bytes.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace Nuvra::Platform {

// Whether the bytes decode to text that encodes back to the same bytes.
bool IsCarriedFileName(const QByteArray& bytes);
// The bytes decoded, bad bytes kept as U+DC80 + byte value.
QString DecodeFileName(const QByteArray& bytes);
// The bytes of a decoded name, the kept bad bytes restored.
QByteArray EncodeFileName(const QString& name);
// Whether a name or path holds bytes that were not carried (a kept bad byte).
bool HoldsUncarriedBytes(const QString& nameOrPath);
// The name as shown: each kept bad byte as U+FFFD.
QString ShownFileName(const QString& name);

} // namespace Nuvra::Platform
