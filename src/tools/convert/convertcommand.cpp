#include "tools/convert/convertcommand.h"

#include "formats/fileformaterror.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "platform/filenames.h"

#include <QtCore/QTextStream>

namespace Nuvra::Tools {

using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

int RunConvert(FileFormatManager& registry, const QStringList& arguments, QTextStream& errors)
{
    if (arguments.size() != 2) {
        errors << "usage: lentiko-convert [--layered] IN OUT\n";
        return ConvertUsage;
    }
    const QString& in = arguments[0];
    const QString& out = arguments[1];
    for (const QString& name : { in, out }) {
        if (Platform::HoldsUncarriedBytes(name)) {
            errors << "lentiko-convert: " << Platform::ShownFileName(name)
                   << ": the name is not valid UTF-8 and cannot be carried through this program; rename the file\n";
            return ConvertFailed;
        }
    }
    if (registry.Formats().empty()) {
        errors << "lentiko-convert: this build knows no file format yet\n";
        return ConvertFailed;
    }
    PixelPlane plane;
    shared_ptr<MetaData> metadata(new MetaData);
    if (!registry.LoadPlane(in, plane, metadata, nullptr, nullptr)) {
        errors << "lentiko-convert: " << in << ": " << registry.lastError << "\n";
        return ConvertFailed;
    }
    const SaveOptionsPtr options = registry.GetNativeSaveOptions(out, plane, metadata);
    if (!options) {
        errors << "lentiko-convert: " << out << ": " << Translate(BadFileFormatText) << "\n";
        return ConvertFailed;
    }
    if (!registry.Save(options, nullptr)) {
        errors << "lentiko-convert: " << out << ": " << registry.lastError << "\n";
        return ConvertFailed;
    }
    return ConvertOk;
}

} // namespace Nuvra::Tools
