#pragma once

// The code tables of the CCITT fax decoders, indexed by the next 7, 12 or 13 bits of the stream
// with the first bit as the index's least significant bit. Built once, before any codec exists,
// from the code sets of ITU-T T.4 (terminating, make-up and extended make-up run lengths, the
// two-dimensional mode codes); an index that no code prefixes holds the invalid entry {0, 0, 0}.

namespace Nuvra::Document::FileFormat::Codecs {

struct FaxTableEntry
{
    unsigned char state;
    unsigned char width;
    unsigned param;
};

enum FaxState : unsigned char {
    FaxInvalid = 0,
    FaxPass = 1,
    FaxHorizontal = 2,
    FaxV0 = 3,
    FaxVR = 4,
    FaxVL = 5,
    FaxExtension = 6,
    FaxWhiteTerminating = 7,
    FaxBlackTerminating = 8,
    FaxWhiteMakeUp = 9,
    FaxBlackMakeUp = 10,
    FaxExtendedMakeUp = 11,
    FaxEOL = 12,
};

inline constexpr int FaxMainBits = 7;
inline constexpr int FaxWhiteBits = 12;
inline constexpr int FaxBlackBits = 13;

const FaxTableEntry* TIFFFaxMainTable() noexcept;
const FaxTableEntry* TIFFFaxWhiteTable() noexcept;
const FaxTableEntry* TIFFFaxBlackTable() noexcept;

} // namespace Nuvra::Document::FileFormat::Codecs
