/*
 * Defines the interface's virtual destructor out of line.
 */
#include "filedialogs/filedialoghost.h"

namespace Nuvra::Document::FileFormat {

FileDialogHost::~FileDialogHost() = default;

} // namespace Nuvra::Document::FileFormat
