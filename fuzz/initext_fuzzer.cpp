// The INI settings text over arbitrary bytes: what is read writes as text that reads back to the
// same values, so that the writer's text is the text of what it was given.

#include "platform/initext.h"

#include <QtCore/QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QMap<QString, QVariant> values;
    Nuvra::Platform::ReadIniText(bytes, values);
    const QByteArray written = Nuvra::Platform::WriteIniText(values);
    QMap<QString, QVariant> reread;
    if (!Nuvra::Platform::ReadIniText(written, reread))
        std::abort(); // the writer produced text the reader refuses
    if (Nuvra::Platform::WriteIniText(reread) != written)
        std::abort(); // what was written reads back as other values
    return 0;
}
