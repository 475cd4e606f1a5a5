/*
 * Defines the destructor, which leaves the recorded workspace alone.
 */
#include "document/clipboardmimedata.h"

namespace Nuvra::Document {

ClipboardMimeData::~ClipboardMimeData() = default;

} // namespace Nuvra::Document
