#pragma once

// The member table of the static converter family: which (input, output) pair each member takes
// and where the lookup finds it. The members are instantiated in slices, one file per sample-type
// pair and one for the texture converters, so that the instantiations compile in parallel; the
// lookup (staticprocessing.cpp) only sees the slices' declarations.

#include "cmm/converters/cmmformat.h"

#include <array>

namespace Nuvra::DataStorage::Detail {

// Static layouts are indexed by sample type (float, 8-bit, 16-bit = bytes field), colour space
// (Lab, Gray, RGB, CMYK) and alpha.
constexpr int kSpaces[4]
    = { Nuvra::CMM::CMMCS_Lab, Nuvra::CMM::CMMCS_Gray, Nuvra::CMM::CMMCS_RGB, Nuvra::CMM::CMMCS_CMYK };
constexpr int kSpaceChannels[4] = { 3, 1, 3, 4 };

constexpr unsigned StaticLayout(unsigned bytes, int space, bool alpha)
{
    return Nuvra::CMM::MakeFormat(kSpaces[space], kSpaceChannels[space], alpha ? 1 : 0, bytes);
}

// Sample-type pairs (bytes fields of input and output) with general converters, each one slice.
enum eTypePair : int { kPair16To16 = 0, kPair16To8, kPair8To16, kPair8To8, kPairFloat, kTypePairCount };
constexpr unsigned kTypePairs[kTypePairCount][2] = { { 2, 2 }, { 2, 1 }, { 1, 2 }, { 1, 1 }, { 0, 0 } };

constexpr int kLayoutCount = 8; // colour space * 2 + alpha
constexpr int kSliceCount = kLayoutCount * kLayoutCount;
constexpr int kGeneralCount = kTypePairCount * kSliceCount;
constexpr int kTextureCount = 3 * kLayoutCount;

// Member i of the general converters: pair i / 64, input layout (i / 8) % 8, output layout i % 8.
constexpr unsigned GeneralInput(int i)
{
    const int layout = (i / kLayoutCount) % kLayoutCount;
    return StaticLayout(kTypePairs[i / kSliceCount][0], layout / 2, layout % 2 != 0);
}
constexpr unsigned GeneralOutput(int i)
{
    const int layout = i % kLayoutCount;
    return StaticLayout(kTypePairs[i / kSliceCount][1], layout / 2, layout % 2 != 0);
}

constexpr unsigned kBGR8 = 0x60419;
constexpr unsigned kBGRA8 = 0x60C99;
static_assert(kBGR8 == Nuvra::CMM::FMT_BGR_8 && kBGRA8 == Nuvra::CMM::FMT_BGRA_8);

// Texture member i: input layout bytes i / 8, colour space (i / 2) % 4, alpha i % 2.
constexpr unsigned TextureInput(int i)
{
    return StaticLayout(unsigned(i / kLayoutCount), (i / 2) % 4, i % 2 != 0);
}
constexpr unsigned TextureOutput(int i)
{
    return i % 2 != 0 ? kBGRA8 : kBGR8;
}

// Index of a static layout in (bytes, space, alpha) form; -1 when the code is none.
constexpr int LayoutIndex(unsigned code, unsigned& bytes)
{
    for (unsigned b = 0; b <= 2; ++b)
        for (int s = 0; s < 4; ++s)
            for (int a = 0; a < 2; ++a)
                if (StaticLayout(b, s, a != 0) == code) {
                    bytes = b;
                    return s * 2 + a;
                }
    return -1;
}

using StaticFactory = Nuvra::CMM::cProcessing* (*)(const Nuvra::CMM::cXForm&);

struct StaticMember
{
    unsigned input;
    unsigned output;
    StaticFactory make;
};

// The 64 general members of one sample-type pair, in (input layout, output layout) order.
template <int PAIR> struct tGeneralSlice
{
    static const std::array<StaticMember, kSliceCount> kMembers;
};
template <> const std::array<StaticMember, kSliceCount> tGeneralSlice<kPair16To16>::kMembers;
template <> const std::array<StaticMember, kSliceCount> tGeneralSlice<kPair16To8>::kMembers;
template <> const std::array<StaticMember, kSliceCount> tGeneralSlice<kPair8To16>::kMembers;
template <> const std::array<StaticMember, kSliceCount> tGeneralSlice<kPair8To8>::kMembers;
template <> const std::array<StaticMember, kSliceCount> tGeneralSlice<kPairFloat>::kMembers;

// The 24 texture members, in (bytes, layout) order.
extern const std::array<StaticMember, kTextureCount> kTextureMembers;

} // namespace Nuvra::DataStorage::Detail
