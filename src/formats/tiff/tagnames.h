#pragma once

// The name tables of the tag engine's describers and the text decoding they share. A name is the
// key under which every later consumer finds an entry, so each is spelled exactly once, here.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace Nuvra::Document::FileFormat {

// The image-directory, EXIF and DNG name of a tag number; null when the table has none.
const char* TiffTagName(unsigned id);
// GPS names for 0 to 31; null above.
const char* GpsTagName(unsigned id);
// The private layer-record names; null outside their two ranges.
const char* NuvraTagName(unsigned id);
// IPTC-IIM names by record << 16 | dataset; null when unnamed.
const char* IptcDatasetName(unsigned id);
// Name to record << 16 | dataset; "CodeCharacterSet" is not written by name and is not found.
bool IptcDatasetId(const QByteArray& name, unsigned& id);

// "Unknown (" + the decimal id + ")"; an empty number for a missing id.
QByteArray FallbackTagName(const QVariant& id);

// Text stored in the system's 8-bit encoding, up to the first zero byte: UTF-8 when the bytes are
// valid UTF-8, else Latin-1, so that older files' Latin-1 text is never lost to U+FFFD.
QString LocalText(const QByteArray& bytes);
// The bytes up to the first zero byte.
QByteArray UpToZero(const QByteArray& bytes);

} // namespace Nuvra::Document::FileFormat
