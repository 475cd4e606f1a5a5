#pragma once

// The reference harness of the engine's operations: each case runs one operation through the tile
// driver over channels that mix uniform and random tiles, with the arguments at an offset, and
// compares the result bit for bit with a slow scalar reference of the operation. An operation
// plugs in with a factory and a per-element reference; its cases come from a table.
//
// Values carry their type code at run time: the references are compiled once for every tuple
// instead of once per tuple.

#include "base/geometry.h"
#include "datastorage/processing/baseprocessing.h"

#include <cstdint>
#include <ostream>
#include <random>
#include <string>

namespace Nuvra::DataStorage::Test {

// ---- Values of any engine type and the arithmetic the references share ----

struct Num
{
    int code = TypeU8;
    std::uint32_t i = 0; // 8- and 16-bit values
    float f = 0.0f; // float values
};

Num intNum(int code, std::uint32_t v);
Num floatNum(float v);
std::uint32_t fullInt(int code);

// Float to 8 or 16 bits: clamp to 0..1 (NaN gives 0), scale in single precision, add 0.5, truncate.
Num fromFloat(int to, float x);
// Straight from the value's type to `to`: 8 -> 16 bits by x 257, 16 -> 8 by (v + 127) / 257,
// integers to float by the reciprocal of full, float to integers by fromFloat.
Num convert(const Num& v, int to);
bool isZero(const Num& v);
bool isFull(const Num& v);
bool equal(const Num& x, const Num& y);
bool less(const Num& x, const Num& y);
// The wider of two types: 8-bit below 16-bit below float.
int wider(int a, int b);
// A coefficient in a type: clamped to 0..1, integers by fromFloat.
Num typedCoeff(int code, float k);
// (x y + half) / full for integers, x y in single precision for floats; both of one type.
Num product(const Num& x, const Num& y);
// Interpolation of x toward y by t, all of one type.
Num lerp(const Num& x, const Num& y, const Num& t);

// ---- Cases ----

struct ReferenceCase;

// What the reference sees of one element of the covered box. Pieces are the cells into which the
// result's and the arguments' tile borders cut the box: the driver hands each to the operation on
// its own, so shortcuts and piece-shaped formulas follow them.
struct ElementContext
{
    Num v[5]; // the arguments' values at the element
    Num first[5]; // the arguments' values at the piece's first element
    bool uniform[5] = {}; // whether each argument's tile under the piece is uniform
    Num old; // the result's value before the run
    int col = 0, row = 0; // the element's position inside its piece
    int width = 0, height = 0; // the piece's size
    int tile = 0; // the result tile's index
};

// Channel contents of a family of cases: the share of uniform tiles and the values drawn for
// uniform and for random tiles. The channels are made once per mix, type and role.
struct ValueMix
{
    int uniformPercent;
    Num (*uniformValue)(int code, std::mt19937& rng);
    Num (*randomValue)(int code, std::mt19937& rng);
    unsigned seedBase, seedStep; // role k of type code T is drawn from seedBase + k seedStep - T
};

struct ReferenceOperation
{
    // The driver's arguments by the case's codes, one letter each: 'A', 'B' or 'M'.
    const char* operands;
    ProcessingPtr (*make)(const ReferenceCase& c);
    Num (*element)(const ReferenceCase& c, const ElementContext& e);
    const ValueMix* mix;
};

struct ReferenceCase
{
    const ReferenceOperation* op = nullptr;
    int r = TypeU8, a = TypeU8, b = TypeU8, m = TypeU8; // codes an operation does not use are ignored
    PointT<int> offset; // of the odd arguments; the even ones sit at (offset.y, offset.x)
    float coeff = 0.0f;
    int seed = 0;
    std::string name;
};

inline void PrintTo(const ReferenceCase& c, std::ostream* os)
{
    *os << c.name;
}

// The offsets of every case table.
inline const PointT<int> kReferenceOffsets[] = { PointT<int>(0, 0), PointT<int>(10, -3), PointT<int>(64, -128) };

// "u8", "u16" or "f32"; and an integer for a test name ("m3" for -3).
const char* codeName(int code);
std::string signedName(int v);

// Runs the case through the driver and checks every element of the result.
void runReferenceCase(const ReferenceCase& c);

} // namespace Nuvra::DataStorage::Test
