#pragma once

// Profiles that tests and benchmarks build in code, and their round trip through bytes (the
// form in which both our engine and lcms2 can be handed the same profile).

#include "cmm/math/gammatable.h"
#include "cmm/profile/cprofile.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>

namespace Nuvra::Test {

inline QByteArray SaveProfileToBytes(const CMM::cProfile& p)
{
    QBuffer b;
    return p.Save(b) ? b.data() : QByteArray();
}

// Null when the bytes are no profile.
inline CMM::cProfile::ptr_t LoadProfileFromBytes(const QByteArray& bytes)
{
    CMM::cProfile::ptr_t p(new CMM::cProfile);
    if (!p->Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size())))
        return {};
    return p;
}

// A wide-gamut matrix-shaper RGB: the primaries of the ROMM space, D50 white, gamma 1.8.
inline CMM::cProfile::ptr_t CreateWideGamutProfile()
{
    const CMM::sCIExyY white(0.3457f, 0.3585f, 1.0f);
    const CMM::sCIExyYTriple primaries { { 0.7347f, 0.2653f, 1.0f }, { 0.1596f, 0.8404f, 1.0f },
        { 0.0366f, 0.0001f, 1.0f } };
    const float gamma = 1.8f;
    CMM::cGammaTable curves[3];
    for (CMM::cGammaTable& c : curves)
        c.Build(4096, 1, &gamma);
    return CMM::cProfile::CreateRGB(&white, &primaries, curves);
}

} // namespace Nuvra::Test
