#include "document/layers/documentlayout.h"

namespace Nuvra::Document {

QString FormatThumbnailTag(const void* version, const void* object, unsigned id)
{
    return QString::asprintf("%p:%p:%x", version, object, id);
}

} // namespace Nuvra::Document
