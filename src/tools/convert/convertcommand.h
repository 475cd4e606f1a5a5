#pragma once

// The conversion behind lentiko-convert: load a file through the registry (recognised by its
// content), save it by the target's extension with the format's default options. A target that
// keeps layers gets the source's layers; when they cannot be read the conversion fails rather
// than write the merged image alone. Failures are reported with the format's own error text and
// a non-zero exit status, and leave an existing target as it was. A layered conversion that
// succeeds names, one line a kind, what the target does not keep of the source's layers.

#include <QtCore/QStringList>

class QTextStream;

namespace Nuvra::Document::FileFormat {
class FileFormatManager;
}

namespace Nuvra::Tools {

enum ConvertStatus : int {
    ConvertOk = 0,
    ConvertFailed = 1, // reading or writing failed, or no format can do it
    ConvertUsage = 2, // wrong arguments
};

// `arguments` are the command's own (IN OUT), without the program name.
int RunConvert(Document::FileFormat::FileFormatManager& registry, const QStringList& arguments, QTextStream& errors);

} // namespace Nuvra::Tools
