/*
 * Works out the expected outcome of an engine operation one element at a time and compares it with
 * what the tile driver produced. runReferenceCase takes arguments from cached random channels,
 * runs the driver into a copy of a cached result channel, then has expectedResult apply the case's
 * element function over the box that the region, the result and the arguments share. That box is
 * first cut into pieces at tile borders, because the element function is told each piece's size
 * and uniformity. The arithmetic at the top works on Num values, whose code selects the member in
 * use; equal, less, product and lerp expect operands already in one type.
 */
#include "datastorage/processing/referenceharness.h"

#include "datastorage/tiles/datachannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace Nuvra::DataStorage::Test {

// ---- Values ----

Num intNum(int code, std::uint32_t v)
{
    return { code, v, 0.0f };
}

Num floatNum(float v)
{
    return { TypeFloat, 0, v };
}

std::uint32_t fullInt(int code)
{
    return code == TypeU8 ? 255u : 65535u;
}

Num fromFloat(int to, float x)
{
    // Written as a negation so that NaN, for which x >= 0 is false, lands here too and never
    // reaches the integer cast.
    if (!(x >= 0.0f))
        x = 0.0f;
    if (x > 1.0f)
        x = 1.0f;
    const float scaled = x * float(fullInt(to));
    // For 8 bits, 0.5 gives 127.5 + 0.5 = 128.
    return intNum(to, std::uint32_t(std::int32_t(scaled + 0.5f)));
}

Num convert(const Num& v, int to)
{
    if (v.code == to)
        return v;
    // Multiplies by the rounded reciprocal; a division could differ in the last bit, and results
    // are compared by bits.
    if (to == TypeFloat)
        return floatNum(float(v.i) * (v.code == TypeU8 ? 1.0f / 255.0f : 1.0f / 65535.0f));
    if (v.code == TypeFloat)
        return fromFloat(to, v.f);
    // An 8-bit source is all that is left here, as equal types returned above. 255 x 257 = 65535
    // keeps full at full.
    if (to == TypeU16)
        return intNum(TypeU16, v.i * 257u);
    // 129 gives 256 / 257 = 0, 130 gives 257 / 257 = 1, and 65535 gives 255.
    return intNum(TypeU8, (v.i + 127u) / 257u);
}

bool isZero(const Num& v)
{
    return v.code == TypeFloat ? v.f == 0.0f : v.i == 0;
}

bool isFull(const Num& v)
{
    return v.code == TypeFloat ? v.f == 1.0f : v.i == fullInt(v.code);
}

// Only x's code is looked at. For floats NaN equals nothing and -0 equals +0, unlike in
// sameElement.
bool equal(const Num& x, const Num& y)
{
    return x.code == TypeFloat ? x.f == y.f : x.i == y.i;
}

bool less(const Num& x, const Num& y)
{
    return x.code == TypeFloat ? x.f < y.f : x.i < y.i;
}

int wider(int a, int b)
{
    return a == TypeFloat || b == TypeFloat ? TypeFloat : a == TypeU16 || b == TypeU16 ? TypeU16 : TypeU8;
}

Num typedCoeff(int code, float k)
{
    // NaN and -0 both fail k > 0 and become +0.
    if (code == TypeFloat)
        return floatNum(!(k > 0.0f) ? 0.0f : k > 1.0f ? 1.0f : k);
    return fromFloat(code, k);
}

Num product(const Num& x, const Num& y)
{
    if (x.code == TypeU8)
        return intNum(TypeU8, (x.i * y.i + 127u) / 255u);
    // The largest sum, 65535 x 65535 + 32767 = 4294868992, still fits in 32 unsigned bits.
    if (x.code == TypeU16)
        return intNum(TypeU16, (x.i * y.i + 32767u) / 65535u);
    return floatNum(x.f * y.f);
}

Num lerp(const Num& x, const Num& y, const Num& t)
{
    if (x.code == TypeU8) {
        // Signed, because y - x may be negative; the whole sum is not, as t is at most 255. For x
        // = 20, y = 10, t = 128: 5100 - 1280 + 127 = 3947, and 3947 / 255 = 15.
        const std::int64_t n
            = std::int64_t(x.i) * 255 + std::int64_t(t.i) * (std::int64_t(y.i) - std::int64_t(x.i)) + 127;
        return intNum(TypeU8, std::uint32_t(n / 255));
    }
    if (x.code == TypeU16) {
        // The difference is unsigned, so each direction has its own branch, and the distance moved
        // is what gets rounded. With t = 32768, 0 toward 1 gives 1 and 1 toward 0 gives 0.
        if (y.i > x.i)
            return intNum(TypeU16, x.i + ((y.i - x.i) * t.i + 32767u) / 65535u);
        return intNum(TypeU16, x.i - ((x.i - y.i) * t.i + 32767u) / 65535u);
    }
    // The order of these steps matters: each rounds in single precision, so even t = 1 need not
    // return y exactly.
    const float d = y.f - x.f;
    const float s = d * t.f;
    return floatNum(s + x.f);
}

const char* codeName(int code)
{
    return code == TypeU8 ? "u8" : code == TypeU16 ? "u16" : "f32";
}

std::string signedName(int v)
{
    // GoogleTest does not accept a minus sign in the name of a parameterized test.
    return v < 0 ? "m" + std::to_string(-v) : std::to_string(v);
}

namespace {

Num load(int code, const unsigned char* p)
{
    if (code == TypeU8)
        return intNum(TypeU8, *p);
    if (code == TypeU16) {
        std::uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return intNum(TypeU16, v);
    }
    float v;
    std::memcpy(&v, p, sizeof v);
    return floatNum(v);
}

void store(const Num& v, unsigned char* p)
{
    if (v.code == TypeU8) {
        *p = static_cast<unsigned char>(v.i);
    } else if (v.code == TypeU16) {
        const auto x = static_cast<std::uint16_t>(v.i);
        std::memcpy(p, &x, sizeof x);
    } else {
        std::memcpy(p, &v.f, sizeof v.f);
    }
}

// Same bits in the value's type, or both NaN.
bool sameElement(const Num& x, const Num& y)
{
    // NaN has many bit patterns, so two NaNs match whatever their payload.
    if (x.code == TypeFloat && std::isnan(x.f) && std::isnan(y.f))
        return true;
    // Zeroed so that the bytes a narrower type leaves unwritten compare equal. For floats, +0 and
    // -0 count as different here.
    unsigned char bx[4] = {}, by[4] = {};
    store(x, bx);
    store(y, by);
    return std::memcmp(bx, by, sizeof bx) == 0;
}

std::string show(const Num& v)
{
    return v.code == TypeFloat ? std::to_string(v.f) : std::to_string(v.i);
}

// ---- Test channels ----

constexpr int kResultW = 200, kResultH = 150, kArgW = 340, kArgH = 300;
// Reaches outside the result on every side.
const RectT<int> kRegion(-7, -5, kResultW + 9, kResultH + 11);

// A channel beside a plain copy of its elements and the uniformity of each tile as generated, so
// that the reference looks values up without going through the channel.
struct RefChannel
{
    DataChannel channel;
    std::vector<Num> data; // row by row
    std::vector<char> uniformTile;

    const Num& at(int x, int y) const { return data[size_t(y) * size_t(channel.width()) + size_t(x)]; }
    bool uniformAt(int x, int y) const
    {
        return uniformTile[size_t((y / TileSide) * channel.tilesAcross() + x / TileSide)] != 0;
    }
};

std::vector<Num> readAll(const DataChannel& ch)
{
    const int size = ch.elementSize();
    std::vector<unsigned char> bytes(size_t(ch.width()) * size_t(ch.height()) * size_t(size));
    getData(ch, ch.rect(), bytes.data(), unsigned(ch.width() * size));
    std::vector<Num> out(size_t(ch.width()) * size_t(ch.height()));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = load(ch.channelType(), &bytes[i * size_t(size)]);
    return out;
}

// The same seed and mix draw the same content, as long as the order of the draws below stays the
// same.
RefChannel makeChannel(const ValueMix& mix, int code, int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    RefChannel out { DataChannel(SizeT<int>(width, height), code), {}, {} };
    DataChannel& ch = out.channel;
    const size_t size = size_t(elementSize(code));
    std::vector<unsigned char> buf(size_t(TileElements) * size);
    for (int ty = 0; ty < ch.tilesDown(); ++ty) {
        for (int tx = 0; tx < ch.tilesAcross(); ++tx) {
            const RectT<int> r
                = RectT<int>(tx * TileSide, ty * TileSide, (tx + 1) * TileSide, (ty + 1) * TileSide) & ch.rect();
            const bool uniform = std::uniform_int_distribution<int>(0, 99)(rng) < mix.uniformPercent;
            if (uniform) {
                unsigned char v[4];
                store(mix.uniformValue(code, rng), v);
                ch.fillRect(r, v);
            } else {
                // An edge tile draws all of its elements too, and the clipped rectangle drops
                // those outside. The row pitch therefore stays at 64 elements.
                for (size_t i = 0; i < size_t(TileElements); ++i)
                    store(mix.randomValue(code, rng), &buf[i * size]);
                setData(ch, r, buf.data(), unsigned(size_t(TileSide) * size));
            }
            out.uniformTile.push_back(uniform ? 1 : 0);
        }
    }
    out.data = readAll(ch);
    // The reference picks shortcuts by uniformTile and the driver by the channel's own state. If
    // the two disagreed, a later mismatch would be blamed on the operation.
    for (int t = 0; t < ch.tileCount(); ++t) {
        if (ch.isTileMonotone(t) != (out.uniformTile[size_t(t)] != 0))
            ADD_FAILURE() << "tile " << t << " of a test channel is not as generated";
    }
    return out;
}

// Role 0 is the result's initial content, roles 1 to 5 the arguments; copies share the tiles.
const RefChannel& testChannel(const ValueMix& mix, int code, int role)
{
    // Map nodes do not move on insertion, so references handed out earlier stay valid while a case
    // gathers its arguments. The key holds the mix's address, so a mix must outlive its cases.
    static std::map<std::tuple<const ValueMix*, int, int>, RefChannel> channels;
    const auto key = std::make_tuple(&mix, code, role);
    auto it = channels.find(key);
    if (it == channels.end()) {
        const unsigned seed = mix.seedBase + mix.seedStep * unsigned(role) + unsigned(-code);
        const bool result = role == 0;
        it = channels.emplace(key, makeChannel(mix, code, result ? kResultW : kArgW, result ? kResultH : kArgH, seed))
                 .first;
    }
    return it->second;
}

// ---- Pieces ----

int floorMod(int v, int m)
{
    // The % operator truncates toward zero: -10 % 64 is -10, which becomes 54.
    const int r = v % m;
    return r < 0 ? r + m : r;
}

// The positions in lo..hi where the result's or some argument's tile border lies, with both ends.
std::vector<int> cuts(int lo, int hi, const std::vector<int>& offsets)
{
    // The set sorts the positions and drops duplicates. From 0 to 200 with one offset of 10, the
    // cuts are 0, 10, 64, 74, 128, 138, 192 and 200.
    std::set<int> s { lo, hi };
    for (int x = lo + 1; x < hi; ++x) {
        bool cut = floorMod(x, TileSide) == 0;
        for (int off : offsets)
            cut = cut || floorMod(x - off, TileSide) == 0;
        if (cut)
            s.insert(x);
    }
    return { s.begin(), s.end() };
}

std::vector<RectT<int>> pieces(const RectT<int>& covered, const std::vector<PointT<int>>& offsets)
{
    std::vector<int> ox, oy;
    for (const auto& o : offsets) {
        ox.push_back(o.x);
        oy.push_back(o.y);
    }
    const std::vector<int> xs = cuts(covered.left, covered.right, ox);
    const std::vector<int> ys = cuts(covered.top, covered.bottom, oy);
    std::vector<RectT<int>> out;
    for (size_t j = 0; j + 1 < ys.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i)
            out.push_back(RectT<int>(xs[i], ys[j], xs[i + 1], ys[j + 1]));
    return out;
}

int operandCode(const ReferenceCase& c, char letter)
{
    return letter == 'A' ? c.a : letter == 'B' ? c.b : c.m;
}

void runDriver(const BaseDataProcessing& op, DataProcessingResult& res, const std::vector<DataProcessingArgument>& da)
{
    // The driver takes its arguments as separate parameters, so their number selects the call. The
    // default passes five, the number of slots in ElementContext.
    switch (da.size()) {
    case 1:
        DataProcessing(op, res, da[0], nullptr);
        break;
    case 2:
        DataProcessing(op, res, da[0], da[1], nullptr);
        break;
    case 3:
        DataProcessing(op, res, da[0], da[1], da[2], nullptr);
        break;
    case 4:
        DataProcessing(op, res, da[0], da[1], da[2], da[3], nullptr);
        break;
    default:
        DataProcessing(op, res, da[0], da[1], da[2], da[3], da[4], nullptr);
        break;
    }
}

// Every element of the covered box by the operation's reference; the rest keeps its content.
std::vector<Num> expectedResult(const ReferenceCase& c, const std::vector<const RefChannel*>& args,
    const std::vector<PointT<int>>& offsets, const RefChannel& initial)
{
    std::vector<Num> expected = initial.data;
    RectT<int> box = kRegion & RectT<int>(0, 0, kResultW, kResultH);
    // With two arguments at (10, -3) and (-3, 10), the box becomes x 10..200 and y 10..150.
    for (const PointT<int>& o : offsets)
        box = box & RectT<int>(o.x, o.y, o.x + kArgW, o.y + kArgH);
    const size_t n = args.size();
    const int tilesAcross = initial.channel.tilesAcross();
    ElementContext e;
    for (const RectT<int>& p : pieces(box, offsets)) {
        e.width = p.width();
        e.height = p.height();
        // A piece never crosses a result tile border, so its corner identifies the tile. With 4
        // tiles across, a piece at (74, 64) lies in tile 5.
        e.tile = (p.top / TileSide) * tilesAcross + p.left / TileSide;
        for (size_t k = 0; k < n; ++k) {
            // Argument coordinates are result coordinates minus the offset. One sample of the
            // uniform flag serves the whole piece, since no argument tile border runs through it.
            e.first[k] = args[k]->at(p.left - offsets[k].x, p.top - offsets[k].y);
            e.uniform[k] = args[k]->uniformAt(p.left - offsets[k].x, p.top - offsets[k].y);
        }
        for (int y = p.top; y < p.bottom; ++y) {
            for (int x = p.left; x < p.right; ++x) {
                for (size_t k = 0; k < n; ++k)
                    e.v[k] = args[k]->at(x - offsets[k].x, y - offsets[k].y);
                e.col = x - p.left;
                e.row = y - p.top;
                Num& out = expected[size_t(y) * kResultW + size_t(x)];
                // Pieces do not overlap, so this is still the initial value, taken before it is
                // overwritten.
                e.old = out;
                out = c.op->element(c, e);
            }
        }
    }
    return expected;
}

} // namespace

void runReferenceCase(const ReferenceCase& c)
{
    const ReferenceOperation& operation = *c.op;
    const ValueMix& mix = *operation.mix;
    std::vector<const RefChannel*> args;
    std::vector<PointT<int>> offsets;
    std::vector<DataProcessingArgument> da;
    // The terminating zero of the operand string ends the loop. Role 0 belongs to the result,
    // hence k + 1.
    for (int k = 0; operation.operands[k]; ++k) {
        args.push_back(&testChannel(mix, operandCode(c, operation.operands[k]), k + 1));
        // Swapping the coordinates for every second argument makes tile borders fall differently
        // per argument: (10, -3) turns into (-3, 10).
        offsets.push_back(k % 2 == 0 ? c.offset : PointT<int>(c.offset.y, c.offset.x));
        da.push_back(DataProcessingArgument { &args.back()->channel, offsets.back() });
    }

    const ProcessingPtr op = operation.make(c);
    ASSERT_TRUE(op);
    op->SetCoeff(c.coeff);
    const RefChannel& initial = testChannel(mix, c.r, 0);
    // The run writes into a copy because the cached channel is the starting content of other cases
    // as well.
    DataChannel result(initial.channel);
    DataProcessingResult res;
    res.channel = &result;
    res.region = kRegion;
    runDriver(*op, res, da);

    const std::vector<Num> expected = expectedResult(c, args, offsets, initial);
    const std::vector<Num> actual = readAll(result);
    ASSERT_EQ(actual.size(), expected.size());
    int mismatches = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        // The counter goes up only for differing elements. The first five are reported one by one,
        // and the total is checked after the loop.
        if (!sameElement(actual[i], expected[i]) && ++mismatches <= 5) {
            ADD_FAILURE() << "element (" << i % size_t(kResultW) << ", " << i / size_t(kResultW)
                          << "): " << show(actual[i]) << ", expected " << show(expected[i]);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace Nuvra::DataStorage::Test
