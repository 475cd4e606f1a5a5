/*
 * Converts colours between XYZ, xyY and Lab, in float and in 16-bit codes, and multiplies matrices
 * in float and 16.16 fixed point. On top of these, cConversion links two profile connection
 * spaces: CalcEvaluator lets a From... helper choose the evaluator and fill a float matrix and
 * offset, then stores both in fixed point. Evaluate afterwards runs that evaluator, or copies the
 * input when there is none. CalcEvaluator must therefore run before Evaluate can do more than
 * copy. The matrix and offset act on XYZ, so Lab input is decoded first and Lab output encoded
 * last.
 */
#include "cmm/math/cie.h"

#include "cmm/math/adaptation.h"

#include <QtGlobal>

#include <cmath>
#include <utility>

namespace Nuvra::CMM {

namespace {

// D50 white relative to Y = 1, which is why Y has no constant. sCIELab::Set divides by these and
// sCIEXYZ::Set multiplies by them, so both must use the same values to invert each other.
constexpr float kD50X = 0.9642f;
constexpr float kD50Z = 0.8249f;

// Inverse of the Lab companding function; the linear segment is clipped at 0.
float labFInverse(float f) noexcept
{
    // The limit is labF's own limit carried through its linear branch: 0.008856452 * 7.787037 +
    // 0.13793103 = 0.206897. Below 0.13793103 the line turns negative and is clipped, so labF of a
    // negative t does not come back.
    if (f <= 0.20689656f) {
        const float r = (f - 0.13793103f) * 0.12841855f;
        return r < 0.0f ? 0.0f : r;
    }
    return f * f * f;
}

float labF(float t) noexcept
{
    // The linear part keeps the slope finite near black, where that of a cube root grows without
    // bound.
    if (t <= 0.008856452f)
        return t * 7.787037f + 0.13793103f;
    return static_cast<float>(std::cbrt(static_cast<double>(t)));
}

} // namespace

// ---- sCIEXYZ -------------------------------------------------------------------------------

sCIEXYZ& sCIEXYZ::Set(const sCIELab& lab) noexcept
{
    if (lab.L < 0.0f) {
        X = Y = Z = 0.0f;
        return *this;
    }
    // Undoes sCIELab::Set: 0.002 is 1/500 and 0.005 is 1/200. For L = 50, a = b = 0, all three
    // values are 66/116 = 0.569, whose cube gives Y = 0.184 and X = 0.184 * 0.9642 = 0.178.
    const float fy = (lab.L + 16.0f) / 116.0f;
    const float fx = fy + lab.a * 0.002f;
    const float fz = fy - lab.b * 0.005f;
    X = labFInverse(fx) * kD50X;
    Y = labFInverse(fy);
    Z = labFInverse(fz) * kD50Z;
    return *this;
}

sCIEXYZ& sCIEXYZ::Set(const sCIExyY& c) noexcept
{
    // Only white points and primaries come here; a zero y has no meaningful XYZ.
    if (c.y == 0.0f) {
        X = Y = Z = 0.0f;
        return *this;
    }
    X = c.x / c.y * c.Y;
    Y = c.Y;
    Z = (1.0f - c.x - c.y) / c.y * c.Y;
    return *this;
}

sCIEXYZ& sCIEXYZ::SetFromFixed115(const unsigned short* in) noexcept
{
    // Unsigned 1.15 fixed point: 0x8000 is 1.0 and 0xFFFF is just under 2.
    X = in[0] / 32768.0f;
    Y = in[1] / 32768.0f;
    Z = in[2] / 32768.0f;
    return *this;
}

void sCIEXYZ::ToFixed115(unsigned short* out) const noexcept
{
    // A negative Y makes the whole colour black, while a negative X or Z below clears only its own
    // component.
    if (Y < 0.0f) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    const float c[3] = { X, Y, Z };
    // The upper limit is tested before rounding, because a value just under 2 could round to
    // 65536, which the cast would wrap to 0.
    for (int i = 0; i < 3; ++i) {
        if (!(c[i] >= 0.0f)) // negative or NaN
            out[i] = 0;
        else if (c[i] > 1.99996f)
            out[i] = 0xFFFF;
        else
            out[i] = static_cast<unsigned short>(RoundToInt(c[i] * 32768.0f));
    }
}

// ---- sCIExyY -------------------------------------------------------------------------------

sCIExyY& sCIExyY::Set(const sCIEXYZ& c) noexcept
{
    const float sum = c.X + c.Y + c.Z;
    // Black has no chromaticity. The zero y stored here is what sCIEXYZ::Set turns back into
    // black.
    if (sum == 0.0f) {
        x = y = 0.0f;
    } else {
        x = c.X / sum;
        y = c.Y / sum;
    }
    Y = c.Y;
    return *this;
}

bool sCIExyY::SetWhitePointFromTemp(int kelvin) noexcept
{
    // Float powers, since the cube of 25000 does not fit a 32-bit int.
    const float t = static_cast<float>(kelvin);
    const float t2 = t * t;
    const float t3 = t2 * t;
    float cx;
    // CIE daylight locus, with one cubic in 1/T for each temperature range. For 5000 K the terms
    // are -0.03686 + 0.11871 + 0.01982 + 0.24406, so x = 0.3457, and the quadratic below gives y =
    // 0.3587. Outside 4000 to 25000 the result is false and the object keeps its old values.
    if (kelvin >= 4000 && kelvin <= 7000) {
        cx = -4.6070e9f / t3 + 2.9678e6f / t2 + 0.09911e3f / t + 0.244063f;
    } else if (kelvin >= 7001 && kelvin <= 25000) {
        cx = -2.0064e9f / t3 + 1.9018e6f / t2 + 0.24748e3f / t + 0.237040f;
    } else {
        qCritical("WhitePointFromTemp: invalid temperature");
        return false;
    }
    x = cx;
    y = -3.000f * cx * cx + 2.870f * cx - 0.275f;
    Y = 1.0f;
    return true;
}

// ---- sCIELab -------------------------------------------------------------------------------

sCIELab& sCIELab::Set(const sCIEXYZ& c) noexcept
{
    // Gives exact zeros for black instead of the rounding residue of 116 * 0.13793103 - 16.
    if (std::fabs(c.X) <= 1e-6f && std::fabs(c.Y) <= 1e-6f && std::fabs(c.Z) <= 1e-6f) {
        L = a = b = 0.0f;
        return *this;
    }
    const float fx = labF(c.X / kD50X);
    const float fy = labF(c.Y);
    const float fz = labF(c.Z / kD50Z);
    L = 116.0f * fy - 16.0f;
    a = 500.0f * (fx - fy);
    b = 200.0f * (fy - fz);
    return *this;
}

sCIELab& sCIELab::SetFromFixed(const unsigned short* in) noexcept
{
    // L = 100 sits at 0xFF00, so codes above it decode to slightly more than 100 (0xFFFF to about
    // 100.4). For a and b, 0x8000 is neutral.
    L = in[0] * 0.0015318628f;
    a = in[1] / 256.0f - 128.0f;
    b = in[2] / 256.0f - 128.0f;
    return *this;
}

void sCIELab::ToFixed(unsigned short* out) const noexcept
{
    // The negated test also sends NaN to 0. 652.8 is 0xFF00 / 100, so L = 50 gives 32640. L above
    // 100 is clipped, hence input codes over 0xFF00 do not survive a round trip through
    // SetFromFixed.
    if (!(L >= 0.0f))
        out[0] = 0;
    else if (L > 100.0f)
        out[0] = 0xFF00;
    else
        out[0] = static_cast<unsigned short>(RoundToInt(L * 652.8f));

    const float ab[2] = { a, b };
    // Codes are offset by 128 and scaled by 256: a = 10 gives 138 * 256 = 35328. The upper limit
    // keeps the rounded value from reaching 65536 and wrapping.
    for (int i = 0; i < 2; ++i) {
        if (!(ab[i] >= -128.0f))
            out[i + 1] = 0;
        else if (ab[i] > 127.9961f)
            out[i + 1] = 0xFFFF;
        else
            out[i + 1] = static_cast<unsigned short>(RoundToInt((ab[i] + 128.0f) * 256.0f));
    }
}

float sCIELab::DeltaE(const sCIELab& o) const noexcept
{
    // Euclidean distance is computed only for L from 0 up and a, b within 200 of neutral;
    // otherwise 65536 marks the pair as not comparable.
    const auto inRange = [](float v) { return v >= -200.0f && v <= 200.0f; };
    // NaN components count as out of range as well.
    if (!(L >= 0.0f) || !(o.L >= 0.0f) || !inRange(a) || !inRange(b) || !inRange(o.a) || !inRange(o.b))
        return 65536.0f;
    const float dL = L - o.L;
    const float da = a - o.a;
    const float db = b - o.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

// ---- matrices ------------------------------------------------------------------------------

bool mat33real_t::IsIdentity(float tolerance) const noexcept
{
    // Written as a negated <= so that a NaN entry makes the matrix differ from the identity.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(m[r][c] - (r == c ? 1.0f : 0.0f)) <= tolerance))
                return false;
    return true;
}

// The right operand acts first: (A * B) * v equals A * (B * v) up to rounding. The order of
// factors in a chain therefore matters.
mat33real_t mat33real_t::operator*(const mat33real_t& o) const noexcept
{
    mat33real_t r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

vec3real_t mat33real_t::operator*(const vec3real_t& v) const noexcept
{
    vec3real_t r;
    for (int i = 0; i < 3; ++i)
        r.v[i] = m[i][0] * v.v[0] + m[i][1] * v.v[1] + m[i][2] * v.v[2];
    return r;
}

sCIEXYZ mat33real_t::operator*(const sCIEXYZ& v) const noexcept
{
    return sCIEXYZ(m[0][0] * v.X + m[0][1] * v.Y + m[0][2] * v.Z, m[1][0] * v.X + m[1][1] * v.Y + m[1][2] * v.Z,
        m[2][0] * v.X + m[2][1] * v.Y + m[2][2] * v.Z);
}

mat33fixed_t& mat33fixed_t::operator=(const mat33real_t& r) noexcept
{
    // 65536 stands for 1.0, so an entry of 0.4361 is stored as 28580.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = RoundToInt(static_cast<double>(r.m[i][j]) * 65536.0);
    return *this;
}

mat33real_t mat33fixed_t::ToReal() const noexcept
{
    // A float holds 24 significant bits, so entries of magnitude 256.0 and more can lose their
    // lowest bits.
    mat33real_t r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = static_cast<float>(m[i][j] / 65536.0);
    return r;
}

vec3fixed_t mat33fixed_t::operator*(const vec3fixed_t& v) const noexcept
{
    // Products of two s15Fixed16 numbers fit 64 bits, their sum of three may not: sum in 128
    // bits and saturate the stored result rather than wrap.
    vec3fixed_t r;
    for (int i = 0; i < 3; ++i) {
        __extension__ __int128 sum = static_cast<std::int64_t>(m[i][0]) * v.v[0];
        sum += static_cast<std::int64_t>(m[i][1]) * v.v[1];
        sum += static_cast<std::int64_t>(m[i][2]) * v.v[2];
        // Adding half a unit before the shift rounds to nearest, with halves going up: 0.5 (32768)
        // times 3 units is 98304, and (98304 + 32768) >> 16 = 2.
        sum = (sum + 0x8000) >> 16;
        if (sum > std::numeric_limits<std::int32_t>::max())
            r.v[i] = std::numeric_limits<std::int32_t>::max();
        else if (sum < std::numeric_limits<std::int32_t>::min())
            r.v[i] = std::numeric_limits<std::int32_t>::min();
        else
            r.v[i] = static_cast<std::int32_t>(sum);
    }
    return r;
}

// ---- colour-space tables -------------------------------------------------------------------

int ChannelsOf(icColorSpaceSignature space) noexcept
{
    switch (space) {
    case icSigGrayData:
        return 1;
    case icSig2colorData:
        return 2;
    case icSig4colorData:
    case icSigCmykData:
    case icSigLuvKData:
        return 4;
    case icSig5colorData:
    case icSigMCH5Data:
        return 5;
    case icSig6colorData:
    case icSigMCH6Data:
        return 6;
    case icSig7colorData:
    case icSigMCH7Data:
        return 7;
    case icSig8colorData:
    case icSigMCH8Data:
        return 8;
    case icSig9colorData:
    case icSigMCH9Data:
        return 9;
    case icSig10colorData:
    case icSigMCHAData:
        return 10;
    case icSig11colorData:
    case icSigMCHBData:
        return 11;
    case icSig12colorData:
    case icSigMCHCData:
        return 12;
    case icSig13colorData:
    case icSigMCHDData:
        return 13;
    case icSig14colorData:
    case icSigMCHEData:
        return 14;
    case icSig15colorData:
    case icSigMCHFData:
        return 15;
    // Covers RGB, Lab, XYZ and other three-channel spaces, but also signatures not listed above,
    // so a result of 3 does not show that the space is known.
    default:
        return 3;
    }
}

// Hands out pointers to static tables, which callers must not free. Either pointer argument may be
// null. An unsupported space returns 0 and leaves both untouched, so check the count before using
// them.
int EndPointsBySpace(icColorSpaceSignature space, const unsigned short** white, const unsigned short** black) noexcept
{
    static const unsigned short rgbWhite[3] = { 0xFFFF, 0xFFFF, 0xFFFF };
    static const unsigned short rgbBlack[3] = { 0, 0, 0 };
    static const unsigned short grayWhite[1] = { 0xFFFF };
    static const unsigned short grayBlack[1] = { 0 };
    static const unsigned short cmyWhite[3] = { 0, 0, 0 };
    static const unsigned short cmyBlack[3] = { 0xFFFF, 0xFFFF, 0xFFFF };
    static const unsigned short cmykWhite[4] = { 0, 0, 0, 0 };
    static const unsigned short cmykBlack[4] = { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF };
    // Lab white uses 0xFF00 for L = 100, the same scale as sCIELab::ToFixed.
    static const unsigned short labWhite[3] = { 0xFF00, 0x8000, 0x8000 };
    static const unsigned short labBlack[3] = { 0, 0x8000, 0x8000 };

    const unsigned short* w;
    const unsigned short* k;
    int n;
    switch (space) {
    case icSigRgbData:
        w = rgbWhite, k = rgbBlack, n = 3;
        break;
    case icSigGrayData:
        w = grayWhite, k = grayBlack, n = 1;
        break;
    case icSigCmyData:
        w = cmyWhite, k = cmyBlack, n = 3;
        break;
    case icSigCmykData:
        w = cmykWhite, k = cmykBlack, n = 4;
        break;
    case icSigLabData:
        w = labWhite, k = labBlack, n = 3;
        break;
    default:
        return 0;
    }
    if (white)
        *white = w;
    if (black)
        *black = k;
    return n;
}

// ---- cConversion ---------------------------------------------------------------------------

void cConversion::CalcEvaluator(bool absolute, eMode inPCS, const sCIEXYZ& blackIn, const sCIEXYZ& whiteIn,
    const sCIEXYZ& illuminantIn, const mat33real_t& chadIn, eMode outPCS, const sCIEXYZ& blackOut,
    const sCIEXYZ& whiteOut, const sCIEXYZ& illuminantOut, const mat33real_t& chadOut, bool blackPointCompensation,
    float adaptationState)
{
    // Cleared first so that an unknown input space leaves a plain copy rather than the evaluator
    // of an earlier call.
    m_evaluator = nullptr;
    mat33real_t m = mat33real_t::Identity();
    vec3real_t o;

    switch (inPCS) {
    case Lab:
        FromLabRelLUT(absolute, blackIn, whiteIn, illuminantIn, chadIn, outPCS, blackOut, whiteOut, illuminantOut,
            chadOut, blackPointCompensation, adaptationState, m, o);
        break;
    case XYZ:
        FromXYZRelLUT(absolute, blackIn, whiteIn, illuminantIn, chadIn, outPCS, blackOut, whiteOut, illuminantOut,
            chadOut, blackPointCompensation, adaptationState, m, o);
        break;
    default:
        qCritical("(internal) phase error");
        return;
    }

    // Only conversions that stay in one space can be dropped as identities. XYZ2Lab and Lab2XYZ
    // change the encoding and must run even with an identity matrix. After the early return the
    // stored matrix and offset keep their previous values, which Evaluate does not read without an
    // evaluator.
    if (m_evaluator == &cConversion::XYZ2XYZ || m_evaluator == &cConversion::Lab2XYZ2Lab) {
        bool identity = m.IsIdentity(1e-5f);
        for (int i = 0; i < 3 && identity; ++i)
            identity = std::fabs(o.v[i]) <= 1e-5f;
        if (identity) {
            m_evaluator = nullptr;
            return;
        }
    }

    m_matrix = m;
    for (int i = 0; i < 3; ++i)
        m_offset.v[i] = RoundToInt(static_cast<double>(o.v[i]) * 65536.0);
}

void cConversion::FromXYZRelLUT(bool absolute, const sCIEXYZ& blackIn, const sCIEXYZ& whiteIn,
    const sCIEXYZ& illuminantIn, const mat33real_t& chadIn, eMode outPCS, const sCIEXYZ& blackOut,
    const sCIEXYZ& whiteOut, const sCIEXYZ& illuminantOut, const mat33real_t& chadOut, bool blackPointCompensation,
    float adaptationState, mat33real_t& m, vec3real_t& o)
{
    // XYZ to XYZ needs an evaluator only when absolute intent or black point compensation changes
    // the values. With neither, m stays the identity set by CalcEvaluator.
    switch (outPCS) {
    case Lab:
        m_evaluator = &cConversion::XYZ2Lab;
        break;
    case XYZ:
        m_evaluator = (absolute || blackPointCompensation) ? &cConversion::XYZ2XYZ : nullptr;
        break;
    default:
        m_evaluator = nullptr;
        return;
    }
    if (absolute)
        AbsoluteIntentMatrix(whiteIn, chadIn, whiteOut, chadOut, adaptationState, m, o);
    else if (blackPointCompensation)
        BlackPointCompensation(blackIn, whiteIn, illuminantIn, blackOut, whiteOut, illuminantOut, m, o);
}

void cConversion::FromLabRelLUT(bool absolute, const sCIEXYZ& blackIn, const sCIEXYZ& whiteIn,
    const sCIEXYZ& illuminantIn, const mat33real_t& chadIn, eMode outPCS, const sCIEXYZ& blackOut,
    const sCIEXYZ& whiteOut, const sCIEXYZ& illuminantOut, const mat33real_t& chadOut, bool blackPointCompensation,
    float adaptationState, mat33real_t& m, vec3real_t& o)
{
    switch (outPCS) {
    case Lab:
        m_evaluator = (absolute || blackPointCompensation) ? &cConversion::Lab2XYZ2Lab : nullptr;
        break;
    case XYZ:
        m_evaluator = &cConversion::Lab2XYZ;
        break;
    default:
        m_evaluator = nullptr;
        return;
    }
    // Absolute intent takes precedence: black point compensation is ignored when both are
    // requested.
    if (absolute)
        AbsoluteIntentMatrix(whiteIn, chadIn, whiteOut, chadOut, adaptationState, m, o);
    else if (blackPointCompensation)
        BlackPointCompensation(blackIn, whiteIn, illuminantIn, blackOut, whiteOut, illuminantOut, m, o);
}

void cConversion::AbsoluteIntentMatrix(const sCIEXYZ& whiteIn, const mat33real_t& chadIn, const sCIEXYZ& whiteOut,
    const mat33real_t& chadOut, float adaptationState, mat33real_t& m, vec3real_t& o) noexcept
{
    const sCIEXYZ adaptedIn = chadIn * whiteIn;
    const sCIEXYZ adaptedOut = chadOut * whiteOut;
    const float in[3] = { adaptedIn.X, adaptedIn.Y, adaptedIn.Z };
    const float out[3] = { adaptedOut.X, adaptedOut.Y, adaptedOut.Z };
    float s[3];
    // Scales relative colours by the ratio of the whites: an input white X of 0.90 over an output
    // white X of 0.96 gives 0.9375.
    for (int c = 0; c < 3; ++c) {
        s[c] = in[c] / out[c];
        // A zero or broken output white would give an infinite or undefined scale: leave that
        // component unscaled.
        if (!std::isfinite(s[c]))
            s[c] = 1.0f;
    }
    const mat33real_t scale = mat33real_t::Diagonal(s[0], s[1], s[2]);

    mat33real_t chadInInverse;
    // Only a state of exactly 1.0 selects the plain scale, and it also skips the inversion. Every
    // other state takes the same matrix product.
    if (adaptationState == 1.0f || !chadIn.InverseTo(chadInInverse))
        m = scale; // also the fallback for a singular adaptation matrix read from a profile
    else
        m = chadInInverse * scale * chadOut;
    o = vec3real_t();
}

void cConversion::BlackPointCompensation(const sCIEXYZ& blackIn, const sCIEXYZ& whiteIn, const sCIEXYZ& illuminantIn,
    const sCIEXYZ& blackOut, const sCIEXYZ& whiteOut, const sCIEXYZ& illuminantOut, mat33real_t& m,
    vec3real_t& o) noexcept
{
    // Starts from the raw blacks, because AdaptToIlluminant leaves its result alone on failure;
    // compensation then goes on with the unadapted values.
    sCIEXYZ relIn = blackIn;
    sCIEXYZ relOut = blackOut;
    AdaptToIlluminant(relIn, whiteIn, illuminantIn, blackIn);
    AdaptToIlluminant(relOut, whiteOut, illuminantOut, blackOut);

    const float ri[3] = { relIn.X, relIn.Y, relIn.Z };
    const float ro[3] = { relOut.X, relOut.Y, relOut.Z };
    const float ii[3] = { illuminantIn.X, illuminantIn.Y, illuminantIn.Z };
    const float io[3] = { illuminantOut.X, illuminantOut.Y, illuminantOut.Z };

    m = mat33real_t::Identity();
    o = vec3real_t();
    for (int c = 0; c < 3; ++c) {
        // Each axis gets a line that takes the input black to the output black and, when both
        // illuminants are equal, keeps the illuminant fixed. With blacks 0.01 and 0.02 and an
        // illuminant of 1, scale is 0.98 / 0.99 = 0.9899 and offset 0.0101: 0.01 maps to 0.02 and
        // 1 to 1.
        const float d = ri[c] - ii[c];
        const float scale = (ro[c] - io[c]) / d;
        const float offset = -io[c] * (ro[c] - ri[c]) / d;
        // An input black that equals the illuminant cannot be mapped: keep that component.
        if (!std::isfinite(scale) || !std::isfinite(offset))
            continue;
        m.m[c][c] = scale;
        o.v[c] = offset;
    }
}

void cConversion::ApplyXYZ(const unsigned short* in, unsigned short* out) const noexcept
{
    vec3fixed_t v;
    // Doubling turns 1.15 into the 16.16 scale of matrix and offset: 0x8000 becomes 65536 = 1.0.
    for (int i = 0; i < 3; ++i)
        v.v[i] = 2 * static_cast<std::int32_t>(in[i]);
    const vec3fixed_t r = m_matrix * v;
    // The sum is taken in 64 bits because the saturated product plus the offset can exceed 32
    // bits. The shift by one returns to 1.15 before clipping.
    for (int i = 0; i < 3; ++i)
        out[i] = ClipToWord((static_cast<std::int64_t>(r.v[i]) + m_offset.v[i]) >> 1);
}

void cConversion::XYZ2XYZ(const unsigned short* in, unsigned short* out) const noexcept
{
    ApplyXYZ(in, out);
}

void cConversion::XYZ2Lab(const unsigned short* in, unsigned short* out) const noexcept
{
    unsigned short xyz[3];
    ApplyXYZ(in, xyz);
    // Black gets the code that the float path would also produce, without its cost.
    if (xyz[0] == 0 && xyz[1] == 0 && xyz[2] == 0) {
        out[0] = 0;
        out[1] = out[2] = 0x8000;
        return;
    }
    sCIEXYZ c;
    c.SetFromFixed115(xyz);
    sCIELab lab;
    lab.Set(c);
    lab.ToFixed(out);
}

void cConversion::Lab2XYZ(const unsigned short* in, unsigned short* out) const noexcept
{
    sCIELab lab;
    lab.SetFromFixed(in);
    sCIEXYZ c;
    c.Set(lab);
    unsigned short xyz[3];
    c.ToFixed115(xyz);
    // The matrix is applied after decoding, since it is defined on XYZ and not on Lab codes.
    ApplyXYZ(xyz, out);
}

void cConversion::Lab2XYZ2Lab(const unsigned short* in, unsigned short* out) const noexcept
{
    sCIELab lab;
    lab.SetFromFixed(in);
    sCIEXYZ c;
    c.Set(lab);
    unsigned short xyz[3];
    c.ToFixed115(xyz);
    // XYZ2Lab applies the matrix and offset itself, so xyz is passed on unchanged; calling
    // ApplyXYZ here too would apply them twice.
    XYZ2Lab(xyz, out);
}

// Works on exactly three channels. in and out may be the same buffer, as each evaluator reads all
// its input before writing.
void cConversion::Evaluate(const unsigned short* in, unsigned short* out) const noexcept
{
    if (m_evaluator) {
        (this->*m_evaluator)(in, out);
    } else {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

void cConversion::swap(cConversion& other) noexcept
{
    // These three belong together: an evaluator combined with another object's matrix or offset
    // would give different colours.
    std::swap(m_evaluator, other.m_evaluator);
    std::swap(m_matrix, other.m_matrix);
    std::swap(m_offset, other.m_offset);
}

} // namespace Nuvra::CMM
