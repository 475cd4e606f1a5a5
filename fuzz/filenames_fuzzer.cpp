// File names as the system hands them over (arbitrary bytes): the decoding that keeps a name that
// is not valid UTF-8 apart from every other name must give back its bytes, must agree with Qt's own
// decoding wherever that one is lossless, and must show no lone surrogate.

#include "platform/filenames.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Nuvra::Platform;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = DecodeFileName(bytes);
    if (EncodeFileName(name) != bytes)
        std::abort(); // the bytes of a name are lost
    const bool carried = IsCarriedFileName(bytes);
    if (carried != !HoldsUncarriedBytes(name))
        std::abort(); // a carried name looks uncarried, or the other way round
    if (carried && (name != QFile::decodeName(bytes) || QFile::encodeName(name) != bytes))
        std::abort(); // a valid name decodes otherwise than Qt's own decoding
    const QString shown = ShownFileName(name);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c.isLowSurrogate() && (i == 0 || !shown[i - 1].isHighSurrogate()))
            std::abort(); // a lone surrogate is shown
    }
    return 0;
}
