#pragma once

// CIE colour values, their 16-bit PCS encodings, 3 x 3 matrices (real and s15Fixed16), the
// colour-space tables and the PCS-to-PCS conversion stage of a transform.
//
// All real-valued colour maths is single precision; the per-pixel paths work in integers.

#include "cmm/converters/cmmformat.h"
#include "cmm/profile/icccolorspace.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Nuvra::CMM {

// ---- rounding and clipping of the colour engine ----------------------------------------------
// Rounding adds 0.5 to a non-negative value or subtracts 0.5 from a negative one and truncates
// toward zero (halves away from zero).

// Rounds to a 32-bit integer; values beyond the int range saturate and NaN gives 0, so no
// conversion is ever undefined.
inline std::int32_t RoundToInt(double v) noexcept
{
    if (!(v == v))
        return 0;
    const double r = v >= 0.0 ? v + 0.5 : v - 0.5;
    if (r >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(r);
}

// Clips to the 16-bit range 0..65535.
constexpr unsigned short ClipToWord(std::int64_t v) noexcept
{
    return v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : static_cast<unsigned short>(v));
}

// Rounds half away from zero and clips to 0..65535; NaN gives 0.
inline unsigned short RoundClipWord(double v) noexcept
{
    if (!(v == v) || v <= 0.0)
        return 0;
    if (v >= 65535.0)
        return 0xFFFF;
    return static_cast<unsigned short>(v + 0.5);
}

// ---- colour values -------------------------------------------------------------------------

struct sCIEXYZ;
struct sCIExyY;
struct sCIELab;

// XYZ relative to a white of Y = 1.
struct sCIEXYZ
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    constexpr sCIEXYZ() noexcept = default;
    constexpr sCIEXYZ(float x, float y, float z) noexcept
        : X(x)
        , Y(y)
        , Z(z)
    {
    }

    // XYZ of a Lab value relative to D50; L* below 0 gives (0, 0, 0).
    sCIEXYZ& Set(const sCIELab& lab) noexcept;
    // XYZ of a chromaticity and luminance; y = 0 gives (0, 0, 0).
    sCIEXYZ& Set(const sCIExyY& xyY) noexcept;

    // 16-bit PCS XYZ: unsigned 1.15 fixed point, 0x8000 = 1.0.
    sCIEXYZ& SetFromFixed115(const unsigned short* in) noexcept;
    void ToFixed115(unsigned short* out) const noexcept;

    constexpr bool operator==(const sCIEXYZ&) const noexcept = default;
};

struct sCIExyY
{
    float x = 0.0f;
    float y = 0.0f;
    float Y = 0.0f;

    constexpr sCIExyY() noexcept = default;
    constexpr sCIExyY(float cx, float cy, float lum) noexcept
        : x(cx)
        , y(cy)
        , Y(lum)
    {
    }

    // Chromaticity of an XYZ value; X + Y + Z = 0 gives x = y = 0 with Y kept.
    sCIExyY& Set(const sCIEXYZ& xyz) noexcept;

    // CIE daylight locus at the given temperature (4000 to 25000 K), Y = 1. Returns false and
    // leaves the value unchanged for any other temperature.
    bool SetWhitePointFromTemp(int kelvin) noexcept;

    constexpr bool operator==(const sCIExyY&) const noexcept = default;
};

struct sCIELab
{
    float L = 0.0f;
    float a = 0.0f;
    float b = 0.0f;

    constexpr sCIELab() noexcept = default;
    constexpr sCIELab(float l, float aa, float bb) noexcept
        : L(l)
        , a(aa)
        , b(bb)
    {
    }

    // Lab relative to D50 of an XYZ value; a value within 1e-6 of black gives (0, 0, 0).
    sCIELab& Set(const sCIEXYZ& xyz) noexcept;

    // 16-bit PCS Lab (version 2 encoding): L* 100 = 0xFF00, a*/b* 0 = 0x8000.
    sCIELab& SetFromFixed(const unsigned short* in) noexcept;
    void ToFixed(unsigned short* out) const noexcept;

    // CIE 1976 colour difference; 65536 when either value is out of range (L* negative, a* or
    // b* outside -200..200).
    float DeltaE(const sCIELab& other) const noexcept;

    constexpr bool operator==(const sCIELab&) const noexcept = default;
};

// The PCS white used throughout the engine.
inline constexpr sCIEXYZ D50_XYZ { 0.9642f, 1.0f, 0.8249f };

// ---- 3 x 3 matrices ------------------------------------------------------------------------

struct vec3real_t
{
    float v[3] = { 0.0f, 0.0f, 0.0f };

    constexpr float& operator[](int i) noexcept { return v[i]; }
    constexpr float operator[](int i) const noexcept { return v[i]; }
};

// Row-major; acts on column vectors (result i = row i . vector).
struct mat33real_t
{
    float m[3][3] = { { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f } };

    static constexpr mat33real_t Identity() noexcept
    {
        mat33real_t r;
        r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0f;
        return r;
    }
    static constexpr mat33real_t Diagonal(float a, float b, float c) noexcept
    {
        mat33real_t r;
        r.m[0][0] = a;
        r.m[1][1] = b;
        r.m[2][2] = c;
        return r;
    }

    constexpr float* operator[](int row) noexcept { return m[row]; }
    constexpr const float* operator[](int row) const noexcept { return m[row]; }

    // Gauss-Jordan inverse with partial pivoting; false for a singular matrix (a pivot at most
    // 1e-6 in absolute value), the result then holding the partly reduced identity.
    bool InverseTo(mat33real_t& result) const noexcept;

    // True when every element is within tolerance of the identity.
    bool IsIdentity(float tolerance) const noexcept;

    mat33real_t operator*(const mat33real_t& o) const noexcept;
    vec3real_t operator*(const vec3real_t& v) const noexcept;
    sCIEXYZ operator*(const sCIEXYZ& v) const noexcept;

    constexpr bool operator==(const mat33real_t&) const noexcept = default;
};

// s15Fixed16 vector (65536 = 1.0).
struct vec3fixed_t
{
    std::int32_t v[3] = { 0, 0, 0 };

    constexpr std::int32_t& operator[](int i) noexcept { return v[i]; }
    constexpr std::int32_t operator[](int i) const noexcept { return v[i]; }
    constexpr bool operator==(const vec3fixed_t&) const noexcept = default;
};

// Row-major s15Fixed16 matrix (65536 = 1.0), as lookup tables keep their matrices.
struct mat33fixed_t
{
    std::int32_t m[3][3] = { { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } };

    constexpr mat33fixed_t() noexcept = default;
    explicit mat33fixed_t(const mat33real_t& r) noexcept { *this = r; }

    static constexpr mat33fixed_t Identity() noexcept
    {
        mat33fixed_t r;
        r.m[0][0] = r.m[1][1] = r.m[2][2] = 0x10000;
        return r;
    }

    constexpr std::int32_t* operator[](int row) noexcept { return m[row]; }
    constexpr const std::int32_t* operator[](int row) const noexcept { return m[row]; }

    // Each element becomes round(value x 65536), saturated to the 32-bit range (NaN gives 0).
    mat33fixed_t& operator=(const mat33real_t& r) noexcept;
    mat33real_t ToReal() const noexcept;

    // Per row: 64-bit sum of products, + 0x8000, arithmetic shift right by 16.
    vec3fixed_t operator*(const vec3fixed_t& v) const noexcept;

    // True when every element differs from the other's by at most tolerance (as reals).
    bool IsEqual(const mat33fixed_t& other, float tolerance) const noexcept;

    constexpr bool operator==(const mat33fixed_t&) const noexcept = default;
};

// ---- colour-space tables -------------------------------------------------------------------

// Number of channels of a colour space (3 for every space not listed).
int ChannelsOf(icColorSpaceSignature space) noexcept;

// White and black device values of a colour space (16-bit). Sets whichever pointer is given and
// returns the channel count; returns 0 and sets nothing for a space without end points.
int EndPointsBySpace(icColorSpaceSignature space, const unsigned short** white, const unsigned short** black) noexcept;

// ---- PCS-to-PCS conversion stage ---------------------------------------------------------

// Carries a 16-bit PCS value from the input profile's PCS to the output profile's PCS, with
// absolute-colorimetric scaling or black point compensation. Built once with the transform and
// read-only afterwards.
class cConversion
{
public:
    enum eMode : int { None = -1, XYZ = 0, Lab = 1 };

    using evaluator_t = void (cConversion::*)(const unsigned short* in, unsigned short* out) const;

    cConversion() noexcept = default;

    void CalcEvaluator(bool absolute, eMode inPCS, const sCIEXYZ& blackIn, const sCIEXYZ& whiteIn,
        const sCIEXYZ& illuminantIn, const mat33real_t& chadIn, eMode outPCS, const sCIEXYZ& blackOut,
        const sCIEXYZ& whiteOut, const sCIEXYZ& illuminantOut, const mat33real_t& chadOut, bool blackPointCompensation,
        float adaptationState);

    // The two halves of CalcEvaluator for an XYZ and a Lab input PCS: choose the evaluator and
    // fill the real matrix m and offset o.
    void FromXYZRelLUT(bool absolute, const sCIEXYZ& blackIn, const sCIEXYZ& whiteIn, const sCIEXYZ& illuminantIn,
        const mat33real_t& chadIn, eMode outPCS, const sCIEXYZ& blackOut, const sCIEXYZ& whiteOut,
        const sCIEXYZ& illuminantOut, const mat33real_t& chadOut, bool blackPointCompensation, float adaptationState,
        mat33real_t& m, vec3real_t& o);
    void FromLabRelLUT(bool absolute, const sCIEXYZ& blackIn, const sCIEXYZ& whiteIn, const sCIEXYZ& illuminantIn,
        const mat33real_t& chadIn, eMode outPCS, const sCIEXYZ& blackOut, const sCIEXYZ& whiteOut,
        const sCIEXYZ& illuminantOut, const mat33real_t& chadOut, bool blackPointCompensation, float adaptationState,
        mat33real_t& m, vec3real_t& o);

    // The four per-pixel evaluators (three 16-bit components each).
    void XYZ2XYZ(const unsigned short* in, unsigned short* out) const noexcept;
    void XYZ2Lab(const unsigned short* in, unsigned short* out) const noexcept;
    void Lab2XYZ(const unsigned short* in, unsigned short* out) const noexcept;
    void Lab2XYZ2Lab(const unsigned short* in, unsigned short* out) const noexcept;

    // The chosen evaluator; null when the stage passes values on unchanged.
    evaluator_t Evaluator() const noexcept { return m_evaluator; }
    bool HasEvaluator() const noexcept { return m_evaluator != nullptr; }
    // Runs the evaluator, or copies the three components when there is none.
    void Evaluate(const unsigned short* in, unsigned short* out) const noexcept;

    const mat33fixed_t& Matrix() const noexcept { return m_matrix; }
    const vec3fixed_t& Offset() const noexcept { return m_offset; }

    void swap(cConversion& other) noexcept;

    // Matrix taking colours of the input media to the output media for the absolute intent.
    static void AbsoluteIntentMatrix(const sCIEXYZ& whiteIn, const mat33real_t& chadIn, const sCIEXYZ& whiteOut,
        const mat33real_t& chadOut, float adaptationState, mat33real_t& m, vec3real_t& o) noexcept;
    // Diagonal scale and offset mapping the input black to the output black, keeping the
    // illuminant fixed.
    static void BlackPointCompensation(const sCIEXYZ& blackIn, const sCIEXYZ& whiteIn, const sCIEXYZ& illuminantIn,
        const sCIEXYZ& blackOut, const sCIEXYZ& whiteOut, const sCIEXYZ& illuminantOut, mat33real_t& m,
        vec3real_t& o) noexcept;

private:
    // Shared tail of XYZ2XYZ and the intermediate step of the others: matrix and offset on a
    // 16-bit XYZ code.
    void ApplyXYZ(const unsigned short* in, unsigned short* out) const noexcept;

    evaluator_t m_evaluator = nullptr;
    mat33fixed_t m_matrix;
    vec3fixed_t m_offset;
};

} // namespace Nuvra::CMM
