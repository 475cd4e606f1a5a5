// The load and save actions of the tag families: each family's reader and writer.

#include "cmm/lut/lut.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/icctagbasic.h"
#include "cmm/profile/icctagio.h"
#include "cmm/profile/icctagtext.h"
#include "cmm/profile/profileio.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace Nuvra::CMM::ProfileIO {

using namespace TagIO;

namespace {

// Load works on an existing object, so one is made first and freed again if the tag is refused;
// the caller gets either a complete object or null.
template <class T> void* loadObject(sTagIO& io)
{
    auto* object = new T;
    if (!object->Load(io)) {
        delete object;
        return nullptr;
    }
    return object;
}

} // namespace

void* LoadTag(eTagFamily family, sTagIO& io, unsigned long size)
{
    // The device is required as well as the stream, because the length checks in TagIO work from
    // the device position.
    if (!io.stream || !io.stream->device())
        return nullptr;
    // Sets the bound that need() and seekInside() enforce, so it must precede the readers.
    // io.start has to be set by the caller: start 128 and size 20 end the tag at 148.
    io.size = uint32_t(std::min<unsigned long>(size, std::numeric_limits<uint32_t>::max()));
    // Every interpreted type begins with 8 bytes of signature and reserved data. Unknown tags are
    // exempt, as they are copied without reading a header.
    if (size < 8 && family != eTagFamily::Unknown) {
        qCritical("Bad icTagBase\n");
        return corrupt(*io.stream);
    }
    switch (family) {
    case eTagFamily::Text:
        return loadText(io, size);
    case eTagFamily::XYZ:
        return loadXYZ(io);
    case eTagFamily::Chad:
        return loadChad(io, size);
    case eTagFamily::Primaries:
        return loadPrimaries(io);
    case eTagFamily::DateTime:
        return loadDateTime(io);
    case eTagFamily::Curve:
        return loadObject<cGammaTable>(io);
    case eTagFamily::LUT:
        return loadObject<cLUT>(io);
    case eTagFamily::Unknown:
        return loadUnknown(io, size);
    }
    return nullptr;
}

// The family must match the object's real type: the void pointer is cast on the strength of it,
// with no check here.
bool SaveTag(eTagFamily family, sTagIO& io)
{
    if (!io.stream || !io.object)
        return false;
    switch (family) {
    case eTagFamily::Text:
        return saveText(io);
    case eTagFamily::XYZ:
        return saveXYZ(io);
    case eTagFamily::Chad:
        return saveChad(io);
    case eTagFamily::Primaries:
        return savePrimaries(io);
    case eTagFamily::DateTime:
        return saveDateTime(io);
    case eTagFamily::Curve:
        return static_cast<const cGammaTable*>(io.object)->Save(io);
    case eTagFamily::LUT:
        return static_cast<const cLUT*>(io.object)->Save(io);
    case eTagFamily::Unknown:
        return saveUnknown(io);
    }
    return false;
}

} // namespace Nuvra::CMM::ProfileIO
