// The file dialog's state record over arbitrary bytes: what it reads must write and read back,
// and once the toolkit has normalised its URLs, as the same record.

#include "filedialogs/filedialogstate.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Nuvra::Document::FileFormat::FileDialogStateRecord;
    const auto record = FileDialogStateRecord::read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!record)
        return 0;
    // A URL parsed from arbitrary bytes may encode differently: one write and read settles it.
    const auto settled = FileDialogStateRecord::read(record->write());
    if (!settled)
        std::abort();
    const auto again = FileDialogStateRecord::read(settled->write());
    if (!again || !(*again == *settled))
        std::abort();
    return 0;
}
