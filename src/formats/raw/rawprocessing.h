#pragma once

// The one-argument channel operations of the raw steps, run by the tile driver: linearisation
// through a table with the black offset removed, the white-balance multiplier, and the tone curve
// from float to 16-bit. Each borrows its table for the duration of one step.

#include "datastorage/processing/baseprocessing.h"

#include <vector>

namespace Nuvra::Document::FileFormat {

// What a linearisation table holds: entries of the raw ramp, from which each sample's black is
// removed, or finished values.
enum class TableEntries { Raw, Finished };

// Raw sample (16-bit, or float truncated toward zero) -> table[index clamped] - black, floored at
// 0 (NaN included); or, for a table of finished values, table[index clamped] as it stands. Float
// result.
template <int ArgType>
class ProcessingLinearize : public DataStorage::TypedDataProcessing<DataStorage::TypeFloat, ArgType>
{
public:
    ProcessingLinearize(const std::vector<float>* table, float black, TableEntries entries = TableEntries::Raw)
        : m_table(table)
        , m_black(black)
        , m_entries(entries)
    {
    }
    void Process(void* r, const void* a1, const Nuvra::Detail::SizeT<int>& size, int tile) const override;

private:
    template <class Map> void lookUp(void* r, const void* a1, const Nuvra::Detail::SizeT<int>& size, Map&& map) const;

    const std::vector<float>* m_table;
    float m_black;
    TableEntries m_entries;
};

// Float sample times the multiplier, in single precision.
class ProcessingWhiteBalance : public DataStorage::TypedDataProcessing<DataStorage::TypeFloat, DataStorage::TypeFloat>
{
public:
    explicit ProcessingWhiteBalance(float multiplier)
        : m_multiplier(multiplier)
    {
    }
    void Process(void* r, const void* a1, const Nuvra::Detail::SizeT<int>& size, int tile) const override;

private:
    float m_multiplier;
};

// Float sample clamped to 0..1 (NaN as 0) -> curve[truncated position] x 65535, truncated to 16 bits.
class ProcessingToneCurve : public DataStorage::TypedDataProcessing<DataStorage::TypeU16, DataStorage::TypeFloat>
{
public:
    explicit ProcessingToneCurve(const std::vector<float>* curve)
        : m_curve(curve)
    {
    }
    void Process(void* r, const void* a1, const Nuvra::Detail::SizeT<int>& size, int tile) const override;

private:
    const std::vector<float>* m_curve;
};

} // namespace Nuvra::Document::FileFormat
