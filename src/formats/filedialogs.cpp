/*
 * Defines the interfaces' virtual destructors out of line, in one translation unit.
 */
#include "formats/filedialogs.h"

namespace Nuvra::Document::FileFormat {

LoadFileDialog::~LoadFileDialog() = default;
SaveFileDialog::~SaveFileDialog() = default;
FileDialogFactory::~FileDialogFactory() = default;

} // namespace Nuvra::Document::FileFormat
