#pragma once

// The dates of a loaded file in its metadata: "/STD" "CreationDate" and "DateTime". The file's own
// EXIF "DateTimeOriginal" and IFD0 "DateTime" (as a reader left them under "/EXIF" and
// "/TMP/IFD0") win over the file system's times; a time that is not valid (a file system without
// birth times) is not written.

#include "document/scriptableptr.h"

#include <QtCore/QDateTime>

namespace Nuvra::Document {
class MetaData;
}

namespace Nuvra::Document::FileFormat {

// Nothing when the handle holds no metadata.
void SetTimeTags(shared_ptr<MetaData>& metadata, QDateTime creation, QDateTime modification);

} // namespace Nuvra::Document::FileFormat
