#pragma once

// Profiles and one-pixel helpers shared by the device-link, computed-table and black-point tests.

#include "cmm/converters/dynamicprocessing.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/builtinprofiles.h"
#include "cmm/profile/cprofile.h"
#include "cmm/profile/icctypes.h"
#include "cmm/xform/xform.h"

#include <QString>

#include <array>
#include <vector>

namespace PrecalcTest {

using namespace Nuvra::CMM;

using Pixel = std::array<unsigned short, CMM_WORKING_PIXEL_SIZE>;

// The D50 Lab identity profile that transforms build for their inner conversions.
inline cProfile::ptr_t D50Lab()
{
    sCIExyY d50;
    d50.Set(D50_XYZ);
    return cProfile::CreateLab(&d50);
}

inline cProfile::ptr_t BuiltinCMYK()
{
    InitBuiltinProfileResources();
    return cProfile::Create_CMYK();
}

inline cProfile::ptr_t FileProfile(const char* path)
{
    cProfile::ptr_t p(new cProfile);
    if (!p->Load(QString::fromLatin1(path)))
        return {};
    return p;
}

// An sRGB-primaries RGB profile whose three channels follow the given curve.
inline cProfile::ptr_t RGBWithCurve(const cGammaTable& curve)
{
    sCIExyY white;
    white.SetWhitePointFromTemp(6504);
    sCIExyYTriple primaries;
    primaries.red = sCIExyY(0.64f, 0.33f, 1.0f);
    primaries.green = sCIExyY(0.30f, 0.60f, 1.0f);
    primaries.blue = sCIExyY(0.15f, 0.06f, 1.0f);
    const cGammaTable curves[3] = { curve, curve, curve };
    return cProfile::CreateRGB(&white, &primaries, curves);
}

inline cGammaTable Gamma(float g, size_t entries = 1024)
{
    cGammaTable t;
    const float params[1] = { g };
    t.Build(entries, 1, params);
    return t;
}

inline cGammaTable TableCurve(std::vector<unsigned short> entries)
{
    cGammaTable t;
    t.SetTable(std::move(entries));
    return t;
}

// A copy of the profile without the given tags.
inline cProfile::ptr_t Without(const cProfile& profile, std::initializer_list<icTagSignature> tags)
{
    cProfile::ptr_t copy(new cProfile(profile));
    for (icTagSignature t : tags)
        copy->RemoveTag(t);
    return copy;
}

// One pixel through a usable transform's own converter (16-bit codes).
inline Pixel Convert1(const cXForm& xf, const Pixel& in)
{
    Pixel out {};
    cInternalProcessing(xf).Do(in.data(), out.data(), 1);
    return out;
}

} // namespace PrecalcTest
