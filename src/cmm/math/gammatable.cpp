#include "cmm/math/gammatable.h"

#include "cmm/math/cie.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <math.h>
#include <optional>
#include <utility>

namespace Nuvra::CMM {

namespace {

// Rounds half away from zero and clips to 0..65535; NaN gives 0.
unsigned short roundClip(double v)
{
    if (!(v == v) || v <= 0.0)
        return 0;
    if (v >= 65535.0)
        return 0xFFFF;
    return static_cast<unsigned short>(v + 0.5);
}

// round(i x 65535 / (n - 1)): the input code of entry i of an n-entry table (0 for n < 2).
unsigned short inputCode(int64_t i, int64_t n)
{
    if (n < 2)
        return 0;
    return roundClip(double(i) * 65535.0 / double(n - 1));
}

// The curve of a parametric code at X, single precision throughout.
float evalParametric(int code, const float* p, float X)
{
    const float g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
    switch (code) {
    case 1:
        return powf(X, g);
    case 2:
        if (X >= -b / a) {
            const float t = a * X + b;
            return t > 0.0f ? powf(t, g) : 0.0f;
        }
        return 0.0f;
    case 3:
        return X >= -b / a ? powf(a * X + b, g) + c : c;
    case 4:
        if (X >= d) {
            const float t = a * X + b;
            return t > 0.0f ? powf(t, g) : 0.0f;
        }
        return c * X;
    case 5:
        return X >= d ? powf(a * X + b, g) + e : c * X + f;
    case -1:
        return powf(X, 1.0f / g);
    case -2: {
        const float v = (powf(X, 1.0f / g) - b) / a;
        return v < 0.0f ? 0.0f : v;
    }
    case -3: {
        const float v = X < c ? -b / a : (powf(X - c, 1.0f / g) - b) / a;
        return v < 0.0f ? 0.0f : v;
    }
    case -4:
        return X < powf(a * d + b, g) ? X / c : (powf(X, 1.0f / g) - b) / a;
    case -5:
        return X < powf(a * d + b, g) + e ? (X - f) / c : (powf(X - e, 1.0f / g) - b) / a;
    default:
        return 0.0f;
    }
}

// Bitwise CRC as the checksum of a curve: each byte enters the register from its most
// significant bit.
struct Crc32
{
    uint32_t reg = 0xFFFFFFFFu;

    void feed(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t n = 0; n < size; ++n) {
            const unsigned b = bytes[n];
            for (int bit = 7; bit >= 0; --bit) {
                const bool out = (reg & 0x80000000u) != 0;
                reg = (reg << 1) | ((b >> bit) & 1u);
                if (out)
                    reg ^= 0x04C11DB7u;
            }
        }
    }
    uint32_t result() const { return ~reg; }
};

} // namespace

// ---- cLinearIpol1D -----------------------------------------------------------------------------

int32_t cLinearIpol1D::Eval016To1516(unsigned short x, const unsigned short* table) const
{
    if (count <= 0)
        return x;
    if (x == 0xFFFF || domain == 0)
        return table[domain];
    // 16.16 position; 64 bits because domain x x may exceed 32 bits for long tables.
    uint64_t p = uint64_t(domain) * x;
    p += (p + 0x7FFF) / 0xFFFF;
    const uint64_t cell = p >> 16;
    const int64_t frac = int64_t(p & 0xFFFF);
    const int32_t y0 = table[cell];
    const int32_t y1 = table[cell + 1];
    return y0 + int32_t((int64_t(y1 - y0) * frac + 0x8000) >> 16);
}

unsigned short cLinearIpol1D::Eval016(unsigned short x, const unsigned short* table) const
{
    return static_cast<unsigned short>(Eval016To1516(x, table));
}

namespace {

// The search of EvalReverse016 can miss: it stops with one candidate untried and short of a run
// of 0xFFFF at the end, and its fallback may interpolate in a cell beside the one that holds the
// target or answer the input past a table entry. Its guess stands when it is a preimage of y or
// an input on either side of the crossing of y; otherwise a full search answers: the lowest
// preimage, or interpolation in the rising cell that holds the crossing. Without a guess the full
// search answers alone.
unsigned short settleReverse(
    const cLinearIpol1D& ipol, unsigned short y, std::optional<unsigned short> guess, const unsigned short* table)
{
    const int64_t D = ipol.domain;
    const auto f = [&](int64_t c) { return ipol.Eval016(static_cast<unsigned short>(c), table); };
    const int vGuess = guess ? int(f(*guess)) : -1;
    if (vGuess == y)
        return *guess;
    const unsigned short vFirst = f(0), vLast = f(0xFFFF);
    // Beyond the ends of the curve the nearest outputs are those of the ends.
    if (y < vFirst)
        return vGuess == vFirst ? *guess : 0;
    if (y > vLast)
        return vGuess == vLast ? *guess : 0xFFFF;
    if (y == vFirst)
        return 0;

    // Bracket the crossing: f(lo) < y <= f(hi), hi = lo + 1.
    int64_t lo = 0, hi = 0xFFFF;
    while (hi - lo > 1) {
        const int64_t mid = (lo + hi) / 2;
        if (f(mid) < y)
            lo = mid;
        else
            hi = mid;
    }
    if (f(hi) == y)
        return static_cast<unsigned short>(hi);
    if (guess && (*guess == lo || *guess == hi))
        return *guess;

    // The cell of the table in which the forward interpolation crosses y: between the cells of lo
    // and hi, the last whose start lies below y.
    auto cellOf = [&](int64_t c) {
        if (c == 0xFFFF)
            return D;
        const uint64_t p = uint64_t(D) * uint64_t(c);
        return int64_t((p + (p + 0x7FFF) / 0xFFFF) >> 16);
    };
    int64_t k = cellOf(lo);
    int64_t top = cellOf(hi);
    while (top > k) {
        const int64_t mid = k + (top - k + 1) / 2;
        if (table[mid] < y)
            k = mid;
        else
            top = mid - 1;
    }
    k = std::min(k, D - 1);
    const double y0 = table[k], x0 = double(k) * 65535.0 / double(D);
    const double y1 = table[k + 1], x1 = double(k + 1) * 65535.0 / double(D);
    if (!(y1 > y0)) // only where the curve is not monotonic
        return y - f(lo) <= f(hi) - y ? static_cast<unsigned short>(lo) : static_cast<unsigned short>(hi);
    const double a = (y1 - y0) / (x1 - x0);
    const unsigned short v = roundClip((double(y) - (y0 - a * x0)) / a);
    return static_cast<unsigned short>(std::clamp<int64_t>(v, lo, hi));
}

} // namespace

unsigned short cLinearIpol1D::EvalReverse016(unsigned short y, const unsigned short* table) const
{
    if (count <= 0)
        return y;
    const int64_t D = domain;

    // Flat run of zeros at the start.
    int64_t zeros = 0;
    if (table[0] == 0) {
        zeros = D;
        for (int64_t i = 1; i <= D; ++i) {
            if (table[i] != 0) {
                zeros = i;
                break;
            }
        }
    }
    if (y == 0 && zeros == 0)
        return 0;

    // Flat run of 0xFFFF at the end.
    int64_t poles = 0;
    for (int64_t i = D; i >= 0 && poles < D && table[i] == 0xFFFF; --i)
        ++poles;

    int64_t l = 1, r = 0x10000;
    if (zeros > 1 || poles > 1) {
        if (y == 0)
            return 0;
        if (zeros >= 2)
            l = ((zeros - 1) * 65535) / D - 1;
        if (poles >= 2)
            r = ((D - poles) * 65535) / D + 1;
    }

    int64_t x = 0;
    while (r > l) {
        x = (l + r) / 2;
        const int64_t c = x - 1;
        const unsigned short v = Eval016(static_cast<unsigned short>(c & 0xFFFF), table);
        if (v == y)
            return static_cast<unsigned short>(c & 0xFFFF);
        if (v > y)
            r = x - 1;
        else
            l = x + 1;
    }

    // Not hit exactly: interpolate in the cell the search ended in.
    const int64_t xp = x > 0 ? x : 1;
    unsigned short guess = static_cast<unsigned short>(std::min<int64_t>(xp, 0xFFFF));
    const float s = float(xp - 1) * (1.0f / 65535.0f) * float(D);
    // Float rounding may put s a hair beyond the last entry; keep both cells inside the table.
    const int64_t c0 = std::clamp<int64_t>(int64_t(std::floor(s)), 0, D);
    const int64_t c1 = std::clamp<int64_t>(int64_t(std::ceil(s)), 0, D);
    if (c0 != c1) {
        const double y0 = table[c0], x0 = double(c0) * 65535.0 / double(D);
        const double y1 = table[c1], x1 = double(c1) * 65535.0 / double(D);
        const double a = (y1 - y0) / (x1 - x0);
        if (std::fabs(a) >= 0.01)
            guess = roundClip((double(y) - (y0 - a * x0)) / a);
    }

    // A curve that falls overall has no preimages for the search above to find; leave it be.
    if (table[0] > table[D])
        return guess;
    // White on a curve that ends in a run of white is answered by the start of the run, as black on
    // a curve that starts with zeros is answered by 0 (the lowest preimage both times), never by
    // wherever the extrapolated guess happened to land; a reverse table sampled from this then
    // interpolates inside the last rising cell below white.
    if (y == 0xFFFF && poles > 1)
        return settleReverse(*this, y, std::nullopt, table);
    return settleReverse(*this, y, guess, table);
}

// ---- cGammaTable -------------------------------------------------------------------------------

cGammaTable::cGammaTable(const cGammaTable& other)
{
    *this = other;
}

cGammaTable::cGammaTable(cGammaTable&& other) noexcept
{
    *this = std::move(other);
}

cGammaTable& cGammaTable::operator=(const cGammaTable& other)
{
    if (this == &other)
        return *this;
    m_crc = other.m_crc;
    m_type = other.m_type;
    if (other.m_type != 0)
        std::memcpy(m_params, other.m_params, sizeof m_params);
    m_table = other.m_table;
    return *this;
}

cGammaTable& cGammaTable::operator=(cGammaTable&& other) noexcept
{
    if (this == &other)
        return *this;
    m_crc = other.m_crc;
    m_type = other.m_type;
    if (other.m_type != 0)
        std::memcpy(m_params, other.m_params, sizeof m_params);
    m_table = std::move(other.m_table);
    return *this;
}

void cGammaTable::swap(cGammaTable& other) noexcept
{
    std::swap(m_crc, other.m_crc);
    std::swap(m_type, other.m_type);
    std::swap(m_params, other.m_params);
    m_table.swap(other.m_table);
}

int cGammaTable::ParamCount(int type)
{
    static constexpr int counts[6] = { 0, 1, 3, 4, 5, 7 };
    const int64_t mag = type < 0 ? -int64_t(type) : int64_t(type);
    return mag <= 5 ? counts[mag] : 0;
}

cGammaTable& cGammaTable::Build(size_t entries, int type, const float* params)
{
    const int64_t mag = type < 0 ? -int64_t(type) : int64_t(type);
    if (mag == 0 || mag > 5) {
        qCritical("Unsupported parametric curve type=%lld\n", static_cast<long long>(mag - 1));
        // A failed build leaves nothing that could be mistaken for a curve.
        m_table.clear();
        m_type = 0;
        m_crc = 0;
        return *this;
    }

    const int count = ParamCount(type);
    for (int i = 0; i < 10; ++i)
        m_params[i] = (i < count && params) ? params[i] : 0.0f;
    m_type = type;
    m_crc = 0;

    const size_t n = std::min(entries, MaxBuildEntries);
    m_table.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // A one-entry table is sampled at 0 (instead of dividing 0 by 0).
        const float X = n > 1 ? float(i) / float(n - 1) : 0.0f;
        const float Y = evalParametric(type, m_params, X);
        m_table[i] = roundClip(double(Y) * 65535.0);
    }
    m_crc = CalcCrc32();
    return *this;
}

uint32_t cGammaTable::CalcCrc32() const
{
    Crc32 crc;
    const int32_t type = m_type;
    crc.feed(&type, sizeof type);
    crc.feed(m_params, sizeof m_params);
    const int32_t n = int32_t(m_table.size());
    crc.feed(&n, sizeof n);
    crc.feed(m_table.data(), m_table.size() * sizeof(unsigned short));
    return crc.result();
}

bool cGammaTable::IsMonotonic() const
{
    for (size_t i = 1; i < m_table.size(); ++i)
        if (m_table[i - 1] > m_table[i])
            return false;
    return true;
}

bool cGammaTable::HasProperEndpoints() const
{
    return !m_table.empty() && m_table.front() == 0 && m_table.back() == 0xFFFF;
}

void cGammaTable::SlopeLimiting()
{
    const size_t n = m_table.size();
    if (n < 50)
        return;
    const size_t k = n / 50;
    const float step = float(m_table[k]) / float(k);
    for (size_t i = 0; i < k; ++i)
        m_table[i] = roundClip(double(float(i) * step));
}

cGammaTable& cGammaTable::Reverse(cGammaTable& out, int entries) const
{
    if (entries <= 0)
        entries = int(std::min<size_t>(m_table.size(), INT_MAX));

    if (m_type >= 1 && m_type <= 5 && m_crc == CalcCrc32()) {
        cGammaTable inverse;
        inverse.Build(size_t(entries), -m_type, m_params);
        out = std::move(inverse);
        return out;
    }

    const cLinearIpol1D ipol = Ipol();
    std::vector<unsigned short> table(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i)
        table[size_t(i)] = ipol.EvalReverse016(inputCode(i, entries), m_table.data());
    out.SetTable(std::move(table));
    return out;
}

void cGammaTable::Resample(size_t entries)
{
    if (entries == m_table.size())
        return;
    const cSampledCurve sampled(*this, int(std::min<size_t>(entries, INT_MAX)));
    std::vector<unsigned short> table(sampled.Size());
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = roundClip(sampled[i]);
    SetTable(std::move(table));
}

cGammaTable& cGammaTable::Join(const cGammaTable& first, const cGammaTable& second)
{
    const cLinearIpol1D f = first.Ipol(), s = second.Ipol();
    std::vector<unsigned short> table(256);
    for (int i = 0; i < 256; ++i) {
        const unsigned short v = f.Eval016(static_cast<unsigned short>(i * 257), first.Data());
        table[size_t(i)] = s.EvalReverse016(v, second.Data());
    }
    SetTable(std::move(table));
    return *this;
}

void cGammaTable::FromLstarToXYZ(cGammaTable out[3]) const
{
    constexpr int n = 4096;
    std::vector<unsigned short> tx(n), ty(n), tz(n);
    const cLinearIpol1D ipol = Ipol();
    for (int i = 0; i < n; ++i) {
        const unsigned short x = inputCode(i, n);
        const float L = float(ipol.Eval016(x, m_table.data())) * 100.0f / 65535.0f;
        sCIEXYZ xyz;
        xyz.Set(sCIELab(L, 0.0f, 0.0f));
        tx[size_t(i)] = roundClip(double(xyz.X * 65535.0f / 0.9642f));
        ty[size_t(i)] = roundClip(double(xyz.Y * 65535.0f));
        tz[size_t(i)] = roundClip(double(xyz.Z * 65535.0f / 0.8249f));
    }
    out[0].SetTable(std::move(tx));
    out[1].SetTable(std::move(ty));
    out[2].SetTable(std::move(tz));
}

void cGammaTable::CreateLabPrelinearization(cGammaTable out[3])
{
    std::vector<unsigned short> l(257);
    for (int i = 0; i < 256; ++i)
        l[size_t(i)] = static_cast<unsigned short>(257 * i);
    l[256] = 0xFFFF;
    out[0].SetTable(std::move(l));

    const float identity[1] = { 1.0f };
    out[1].Build(257, 1, identity);
    out[2] = out[1];
}

void cGammaTable::SetTable(const unsigned short* entries, size_t count)
{
    SetTable(std::vector<unsigned short>(entries, entries + count));
}

void cGammaTable::SetTable(std::vector<unsigned short> entries)
{
    m_crc = 0;
    m_type = 0;
    m_table = std::move(entries);
}

// ---- cSampledCurve -----------------------------------------------------------------------------

cSampledCurve::cSampledCurve(const cGammaTable& curve, int entries)
{
    if (entries <= 0)
        return;
    m_values.resize(size_t(entries));
    const cLinearIpol1D ipol = curve.Ipol();
    for (int i = 0; i < entries; ++i)
        m_values[size_t(i)] = float(ipol.Eval016(inputCode(i, entries), curve.Data()));
}

} // namespace Nuvra::CMM
