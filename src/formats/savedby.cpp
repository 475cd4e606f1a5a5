#include "formats/savedby.h"

#include "document/metadatasection.h"
#include "formats/fileformaterror.h"
#include "formats/fileformatmanager.h"
#include "formats/jpeg/fileformatjpeg.h"
#include "formats/png/fileformatpng.h"
#include "formats/tiff/fileformattiff.h"
#include "platform/regularfile.h"

#include <QtCore/QFile>

#include <new>

namespace Nuvra::Document::FileFormat {

namespace {

// The file opened on its descriptor, under the name it was opened by: a reader may look at it.
class NamedFile final : public QFile
{
public:
    explicit NamedFile(const QString& path)
        : m_path(path)
    {
    }
    QString fileName() const override { return m_path; }

private:
    const QString m_path;
};

bool marksItsFiles(const FileFormatBase& format)
{
    return dynamic_cast<const FileFormatJpeg*>(&format) || dynamic_cast<const FileFormatPNG*>(&format)
        || dynamic_cast<const FileFormatTiff*>(&format);
}

} // namespace

Maker SavedBy(const FileFormatManager& registry, const QString& path)
{
    const FileFormatBase* format = registry.GetCodec(ExtensionOfPath(path), FileFormatManager::ActionLoad, 0, true);
    if (!format || !marksItsFiles(*format))
        return Maker::Unknown;
    NamedFile file(path);
    if (!Platform::OpenRegularFile(file, path))
        return Maker::Another;
    shared_ptr<MetaData> metadata(new MetaData());
    try {
        if (!format->LoadMetaInfo(&file, metadata))
            return Maker::Another;
    } catch (const FileFormatError&) {
        return Maker::Another; // a file the reader could not take is no file of ours
    } catch (const std::bad_alloc&) {
        return Maker::Another;
    }
    const shared_ptr<MetaDataSection>& ifd0 = metadata->GetSection("/TMP/IFD0");
    if (!ifd0)
        return Maker::Another;
    // A text tag may keep its closing zero.
    QString software = ifd0->GetValue("Software").toString();
    while (software.endsWith(QChar(0)))
        software.chop(1);
    return software == QLatin1String(NuvraSoftware) ? Maker::ThisProgram : Maker::Another;
}

} // namespace Nuvra::Document::FileFormat
