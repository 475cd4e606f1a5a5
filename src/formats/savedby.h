#pragma once

// Who saved an image file, as far as its metadata tells. The writers of JPEG (the EXIF block),
// PNG (a text chunk) and TIFF (the Software tag) name this program (NuvraSoftware) in every file
// they save, and their readers give it back as "Software" in "/TMP/IFD0"; the other formats keep
// no such mark, so for their files nothing can be told.

#include <QtCore/QString>

namespace Nuvra::Document::FileFormat {

class FileFormatManager;

enum class Maker {
    ThisProgram,
    Another, // or no readable file of the format its extension names
    Unknown, // the format of its extension marks none of its files
};

// The maker of the regular file at path, read by the format that `registry` has for its extension.
Maker SavedBy(const FileFormatManager& registry, const QString& path);

} // namespace Nuvra::Document::FileFormat
