// The file dialog's state record over arbitrary bytes: what it reads must write and read back as
// the same record.

#include "document/fileformat/dialogs/filedialogstate.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Nuvra::Document::FileFormat::FileDialogStateRecord;
    const auto record = FileDialogStateRecord::read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!record)
        return 0;
    const auto again = FileDialogStateRecord::read(record->write());
    if (!again || !(*again == *record))
        std::abort();
    return 0;
}
