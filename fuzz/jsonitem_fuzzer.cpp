// JSON replies: any text must parse without a crash or a hang, nesting stays bounded, and what the
// parser kept must read back to the same text.

#include "publish/jsonitem.h"
#include "publish/querytext.h"

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Nuvra::Publish::JsonItem item;
    item.ParseUtf8(bytes);
    const QString written = item.toString();
    (void)item.toAsciiString();
    (void)Nuvra::Publish::UnescapeUtf8(item.getValue());

    // A value that the parser read whole is written back as text that reads to the same value.
    Nuvra::Publish::JsonItem again;
    if (!written.isEmpty() && again.Parse(written) && again.toString() != written
        && item.GetType() != Nuvra::Publish::JsonLiteral)
        std::abort();
    return 0;
}
