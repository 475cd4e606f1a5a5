#pragma once

// One-dimensional tone curves of the colour engine: 16-bit sampled tables that may remember the
// ICC parametric function they were built from, and the 16-bit linear interpolation in them.

#include <cstddef>
#include <cstdint>
#include <vector>

class QDataStream;

namespace Nuvra::CMM {

struct sTagIO; // the tag reader/writer record of the ICC file code

// Linear interpolation in a 16-bit table of `count` entries. Integer-only: positions are 16.16
// fixed point, one multiply per sample.
class cLinearIpol1D
{
public:
    cLinearIpol1D() = default;
    explicit cLinearIpol1D(int entries) { Set(entries); }

    void Set(int entries)
    {
        count = entries;
        domain = entries > 0 ? entries - 1 : 0;
    }

    // The curve value at x. An empty table (count 0) is the identity; a one-entry table gives
    // that entry for every x.
    unsigned short Eval016(unsigned short x, const unsigned short* table) const;
    // The same interpolation as a signed 32-bit result (no 16-bit wrap).
    int32_t Eval016To1516(unsigned short x, const unsigned short* table) const;
    // The 16-bit input whose output is y, for a rising curve: a preimage of y when there is one,
    // otherwise the input on one side of where the curve crosses y (an end input beyond the
    // curve's range). Black on a curve that starts with a run of zeros gives 0, white on one
    // that ends with a run of 0xFFFF gives the start of that run. A falling curve gets an
    // in-range code only.
    unsigned short EvalReverse016(unsigned short y, const unsigned short* table) const;

    int32_t count = 0;
    int32_t domain = 0;
};

class cGammaTable
{
public:
    // Largest entry count that Build produces.
    static constexpr size_t MaxBuildEntries = 65530;

    cGammaTable() = default;
    cGammaTable(const cGammaTable& other);
    cGammaTable(cGammaTable&& other) noexcept;
    // Copies crc, type and table; the parameters only when the source is parametric (type != 0).
    cGammaTable& operator=(const cGammaTable& other);
    cGammaTable& operator=(cGammaTable&& other) noexcept;
    ~cGammaTable() = default;

    void swap(cGammaTable& other) noexcept;

    // Fills the table from an ICC parametric function: code 1..5 is ICC function type 0..4,
    // -1..-5 its inverse. params holds g, a, b, c, d, e, f as far as the code uses them.
    // An unsupported code (0, magnitude above 5) is logged and leaves the table empty
    // (0 entries, type 0, crc 0), which callers test with IsEmpty().
    cGammaTable& Build(size_t entries, int type, const float* params);

    uint32_t CalcCrc32() const;
    bool IsMonotonic() const;
    bool HasProperEndpoints() const;
    // Replaces the first 2% of the curve by a straight line from 0.
    void SlopeLimiting();
    // The inverse curve (exact for an untouched parametric table, sampled otherwise);
    // entries 0 means this table's entry count. out may be this table.
    cGammaTable& Reverse(cGammaTable& out, int entries = 0) const;
    // Changes the number of entries; the result is a sampled table.
    void Resample(size_t entries);
    // This table := inverse of second applied after first, 256 entries. Either may be this table.
    cGammaTable& Join(const cGammaTable& first, const cGammaTable& second);
    // Three 4096-entry XYZ curves (X, Y, Z) from this L* curve. out may include this table.
    void FromLstarToXYZ(cGammaTable out[3]) const;
    // Input curves of a grid addressed by 16-bit (version 2) Lab.
    static void CreateLabPrelinearization(cGammaTable out[3]);

    // Makes the table a plain sampled table (type 0, crc 0) holding the given entries; the
    // parameters are kept, as they are when any sampled table replaces a parametric one.
    void SetTable(const unsigned short* entries, size_t count);
    void SetTable(std::vector<unsigned short> entries);

    // ICC tag forms (`curv`, `para`, LUT curve tables); defined with the ICC file code.
    bool Load(sTagIO& io);
    bool Save(sTagIO& io) const;
    bool LoadTable8_16(QDataStream& stream, int entries);
    bool LoadTable16_16(QDataStream& stream, int entries);

    // Evaluation through cLinearIpol1D with this table's own parameters.
    cLinearIpol1D Ipol() const { return cLinearIpol1D(int(m_table.size())); }
    unsigned short Eval(unsigned short x) const { return Ipol().Eval016(x, m_table.data()); }
    unsigned short EvalReverse(unsigned short y) const { return Ipol().EvalReverse016(y, m_table.data()); }

    uint32_t Crc() const { return m_crc; }
    void SetCrc(uint32_t crc) { m_crc = crc; }
    int Type() const { return m_type; }
    const float* Params() const { return m_params; }
    // Number of parameters a parametric code uses (0 for magnitudes 0 and above 5).
    static int ParamCount(int type);

    size_t Size() const { return m_table.size(); }
    bool IsEmpty() const { return m_table.empty(); }
    const unsigned short* Data() const { return m_table.data(); }
    unsigned short* Data() { return m_table.data(); }
    unsigned short operator[](size_t i) const { return m_table[i]; }
    unsigned short& operator[](size_t i) { return m_table[i]; }
    const std::vector<unsigned short>& Table() const { return m_table; }
    // Direct access for readers; changing entries of a parametric table makes its crc stale,
    // which Reverse and Save notice.
    std::vector<unsigned short>& Table() { return m_table; }

private:
    uint32_t m_crc = 0;
    int32_t m_type = 0;
    float m_params[10] = {};
    std::vector<unsigned short> m_table;
};

inline void swap(cGammaTable& a, cGammaTable& b) noexcept
{
    a.swap(b);
}

// A curve resampled into floats on the 0..65535 scale.
class cSampledCurve
{
public:
    cSampledCurve(const cGammaTable& curve, int entries);

    size_t Size() const { return m_values.size(); }
    float operator[](size_t i) const { return m_values[i]; }
    const float* Data() const { return m_values.data(); }
    const std::vector<float>& Values() const { return m_values; }

private:
    std::vector<float> m_values;
};

} // namespace Nuvra::CMM
