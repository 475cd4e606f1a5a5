#pragma once

// Sample containers without arithmetic: 24-bit integers and 16- and 24-bit floating point samples
// as image files store them. The byte-level layer only puts their bytes in order; the formats
// that use them give them their numeric meaning.

#include <cstdint>

namespace Nuvra::Document::FileFormat {

// 24-bit unsigned integer, least significant byte first in memory.
struct uint24
{
    uint8_t bytes[3];
};

// 16-bit floating point (1 sign, 5 exponent, 10 fraction bits), held as its 16-bit word.
struct float16
{
    uint16_t bits;
};

// 24-bit floating point: 1 sign, 7 exponent bits (bias 63), 16 fraction bits; byte 2 holds sign
// and exponent, byte 1 the high and byte 0 the low fraction byte.
struct float24
{
    uint8_t bytes[3];
};

static_assert(sizeof(uint24) == 3 && sizeof(float16) == 2 && sizeof(float24) == 3,
    "sample containers are packed: elements follow each other every 2 or 3 bytes");

} // namespace Nuvra::Document::FileFormat
