// Alpha union and the two interpolations by a mask, run through the tile driver for every type
// tuple they accept, against a slow scalar reference of their formulas and shortcut rules.

#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/processingalphablend.h"
#include "datastorage/processing/processingipol.h"
#include "datastorage/tiles/datachannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

constexpr int U8 = TypeU8, U16 = TypeU16, F = TypeFloat;

enum class Op { AlphaBlend, Ipol3, Ipol5 };

struct RefCase
{
    Op op;
    int r, a, b, m; // m is unused by the alpha union
    PointT<int> offset; // of the odd arguments; the even ones sit at (offset.y, offset.x)
    float coeff;
};

std::string caseName(const RefCase& c)
{
    static const char* const ops[] = { "alpha_blend", "ipol3", "ipol5" };
    auto type = [](int code) { return code == U8 ? "u8" : code == U16 ? "u16" : "f32"; };
    auto num = [](int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); };
    std::ostringstream s;
    s << ops[int(c.op)] << "_" << type(c.r) << "_" << type(c.a) << "_" << type(c.b);
    if (c.op != Op::AlphaBlend)
        s << "_" << type(c.m);
    s << "_at_" << num(c.offset.x) << "_" << num(c.offset.y) << "_k" << int(c.coeff * 100);
    return s.str();
}

std::vector<RefCase> allCases()
{
    const int codes[] = { U8, U16, F };
    const PointT<int> offsets[] = { PointT<int>(0, 0), PointT<int>(10, -3), PointT<int>(64, -128) };
    std::vector<RefCase> out;
    for (const PointT<int>& off : offsets) {
        for (int r : codes) {
            for (int a : codes) {
                for (int b : codes) {
                    // Opacity 0 and full switch the alpha union's shortcut test on for every piece.
                    for (float k : { 1.0f, 0.5f, 0.0f })
                        out.push_back({ Op::AlphaBlend, r, a, b, U8, off, k });
                    for (int m : codes) {
                        for (float k : { 1.0f, 0.6f }) {
                            out.push_back({ Op::Ipol3, r, a, b, m, off, k });
                            out.push_back({ Op::Ipol5, r, a, b, m, off, k });
                        }
                    }
                }
            }
        }
    }
    return out;
}

// ---- Reference arithmetic, written from the operations' definitions ----
// Values carry their type code at run time: the reference is slow and compiled once for every
// tuple instead of once per tuple.

struct Num
{
    int code = U8;
    std::uint32_t i = 0; // 8- and 16-bit values
    float f = 0.0f; // float values
};

Num intNum(int code, std::uint32_t v)
{
    return { code, v, 0.0f };
}
Num floatNum(float v)
{
    return { F, 0, v };
}

std::uint32_t fullInt(int code)
{
    return code == U8 ? 255u : 65535u;
}

Num load(int code, const unsigned char* p)
{
    if (code == U8)
        return intNum(U8, *p);
    if (code == U16) {
        std::uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return intNum(U16, v);
    }
    float v;
    std::memcpy(&v, p, sizeof v);
    return floatNum(v);
}

void store(const Num& v, unsigned char* p)
{
    if (v.code == U8) {
        *p = static_cast<unsigned char>(v.i);
    } else if (v.code == U16) {
        const auto x = static_cast<std::uint16_t>(v.i);
        std::memcpy(p, &x, sizeof x);
    } else {
        std::memcpy(p, &v.f, sizeof v.f);
    }
}

// Float to 8 or 16 bits: clamp to 0..1 (NaN gives 0), scale in single precision, add 0.5, truncate.
Num fromFloat(int to, float x)
{
    if (!(x >= 0.0f))
        x = 0.0f;
    if (x > 1.0f)
        x = 1.0f;
    const float scaled = x * float(fullInt(to));
    return intNum(to, std::uint32_t(std::int32_t(scaled + 0.5f)));
}

Num convert(const Num& v, int to)
{
    if (v.code == to)
        return v;
    if (to == F)
        return floatNum(float(v.i) * (v.code == U8 ? 1.0f / 255.0f : 1.0f / 65535.0f));
    if (v.code == F)
        return fromFloat(to, v.f);
    if (to == U16)
        return intNum(U16, v.i * 257u);
    return intNum(U8, (v.i + 127u) / 257u);
}

bool isZero(const Num& v)
{
    return v.code == F ? v.f == 0.0f : v.i == 0;
}
bool isFull(const Num& v)
{
    return v.code == F ? v.f == 1.0f : v.i == fullInt(v.code);
}
bool equal(const Num& x, const Num& y)
{
    return x.code == F ? x.f == y.f : x.i == y.i;
}
bool less(const Num& x, const Num& y)
{
    return x.code == F ? x.f < y.f : x.i < y.i;
}

int wider(int a, int b)
{
    return a == F || b == F ? F : a == U16 || b == U16 ? U16 : U8;
}

// A coefficient in a type: clamped to 0..1, integers by n(full x k).
Num typedCoeff(int code, float k)
{
    if (code == F)
        return floatNum(!(k > 0.0f) ? 0.0f : k > 1.0f ? 1.0f : k);
    return fromFloat(code, k);
}

// Products (mask product, colour by alpha): (x y + half) / full, or x y in float.
Num product(const Num& x, const Num& y)
{
    if (x.code == U8)
        return intNum(U8, (x.i * y.i + 127u) / 255u);
    if (x.code == U16)
        return intNum(U16, (x.i * y.i + 32767u) / 65535u);
    return floatNum(x.f * y.f);
}

// Interpolation of x toward y by t.
Num lerp(const Num& x, const Num& y, const Num& t)
{
    if (x.code == U8) {
        const std::int64_t n
            = std::int64_t(x.i) * 255 + std::int64_t(t.i) * (std::int64_t(y.i) - std::int64_t(x.i)) + 127;
        return intNum(U8, std::uint32_t(n / 255));
    }
    if (x.code == U16) {
        if (y.i > x.i)
            return intNum(U16, x.i + ((y.i - x.i) * t.i + 32767u) / 65535u);
        return intNum(U16, x.i - ((x.i - y.i) * t.i + 32767u) / 65535u);
    }
    const float d = y.f - x.f;
    const float s = d * t.f;
    return floatNum(s + x.f);
}

// Alpha union of one element whose argument tiles are (or are not) uniform.
Num refAlphaBlend(const RefCase& c, const Num& a, bool ua, const Num& b, bool ub)
{
    const int W = wider(c.a, c.b);
    const Num k = typedCoeff(W, c.coeff);
    const bool kZero = isZero(k), kFull = isFull(k);

    int code = 0, pending = 0;
    if (kZero || kFull || ua || ub) {
        if (kZero || (ua && isFull(a))) {
            code = 1;
        } else if (ua && isZero(a)) {
            if (!ub) {
                pending = 4;
            } else {
                Num back; // the weighted B in B's type
                if (W == U8)
                    back = intNum(U8, (k.i * b.i + 127u) / 255u);
                else if (W == U16)
                    back = convert(intNum(U16, (k.i * convert(b, U16).i + 32767u) / 65535u), c.b);
                else
                    back = convert(floatNum(convert(b, F).f * k.f), c.b);
                if (equal(back, b)) {
                    code = 2;
                } else {
                    pending = 3;
                    code = -1;
                }
            }
        } else if (!ub) {
            pending = kFull ? 2 : 0;
        } else if (isZero(b)) {
            code = 1;
        } else if (isFull(b) && kFull) {
            code = 2;
        } else {
            pending = 1;
        }
    }
    if (code == 1)
        return convert(a, c.r);
    if (code == 2)
        return convert(b, c.r);

    if (W == F) {
        const float af = convert(a, F).f, bf = convert(b, F).f;
        const float kb = pending == 2 ? bf : bf * k.f;
        if (pending >= 3)
            return convert(floatNum(kb), c.r);
        const float sum = af + kb;
        const float both = kb * af;
        return convert(floatNum(sum - both), c.r);
    }
    std::uint32_t kb;
    if (W == U8) {
        const std::uint32_t kb8 = (k.i * b.i + 127u) / 255u;
        if (pending >= 3)
            return convert(intNum(U8, kb8), c.r);
        kb = pending == 2 ? b.i * 257u : pending == 1 ? kb8 * 257u : (k.i * 257u * (b.i * 257u) + 32767u) / 65535u;
    } else {
        const std::uint32_t b16 = convert(b, U16).i;
        kb = pending == 2 ? b16 : (k.i * b16 + 32767u) / 65535u;
        if (pending >= 3)
            return convert(intNum(U16, kb), c.r);
    }
    const std::uint32_t a16 = convert(a, U16).i;
    return convert(intNum(U16, kb + a16 - (kb * a16 + 32767u) / 65535u), c.r);
}

// Interpolation of two channels by a mask.
Num refIpol3(const RefCase& c, const Num& a, bool ua, const Num& b, bool ub, const Num& m, bool um)
{
    const int P = wider(c.a, c.b), W = wider(P, c.m);
    const Num k = typedCoeff(W, c.coeff);

    int pieceCase = 0;
    if (isZero(k) || isFull(k) || ua || ub || um) {
        if (isZero(k))
            return convert(a, c.r);
        if (!um) {
            pieceCase = isFull(k) ? 1 : 0;
        } else if (isZero(m)) {
            return convert(a, c.r);
        } else if (isFull(m) && isFull(k)) {
            return convert(b, c.r);
        } else {
            pieceCase = 2; // one element for the piece (code -1) or every element: the same here
        }
    }
    if (pieceCase == 1)
        return convert(lerp(convert(a, P), convert(b, P), convert(m, P)), c.r);
    const Num t = product(convert(m, W), k);
    if (pieceCase == 2)
        return convert(lerp(convert(a, P), convert(b, P), convert(t, P)), c.r);
    return convert(lerp(convert(a, W), convert(b, W), t), c.r);
}

// Colour-and-alpha interpolation by a mask; u holds the five arguments' uniform flags.
Num refIpol5(
    const RefCase& c, const Num& ca, const Num& aa, const Num& cb, const Num& ab, const Num& m, const bool u[5])
{
    const int W = (c.r == F || c.a == F || c.b == F || c.m == F) ? F : U16;
    const int AT = wider(c.a, c.b);
    const Num rA = convert(ca, c.r), rB = convert(cb, c.r);

    // Shortcut rules where some argument tile is uniform (rule 6 computes one element: the same here).
    if (u[4] && isZero(m))
        return rA;
    if (u[4] && isFull(m) && c.coeff == 1.0f)
        return rB;
    if (u[3] && isZero(ab))
        return rA;
    if (u[1] && isZero(aa))
        return rB;
    if (u[0] && u[2] && equal(rA, rB))
        return rA;

    if (isZero(m))
        return rA;
    Num t;
    if (W == F)
        t = floatNum(convert(m, F).f * typedCoeff(F, c.coeff).f);
    else
        t = product(convert(m, U16), fromFloat(U16, c.coeff));
    if (isFull(t))
        return rB;
    if (isZero(ab))
        return rA;
    if (isZero(aa))
        return rB;
    const Num p = lerp(convert(product(ca, aa), W), convert(product(cb, ab), W), t);
    const Num alpha = lerp(convert(aa, AT), convert(ab, AT), convert(t, AT));
    const Num d = convert(alpha, W);
    Num q;
    if (W == F) {
        q = floatNum(p.f / d.f);
        if (q.f > 1.0f)
            q.f = 1.0f;
    } else {
        const std::uint64_t n = std::uint64_t(p.i) * 65535u + d.i / 2u;
        q = intNum(U16, std::uint32_t(std::min<std::uint64_t>(n / d.i, 65535u)));
    }
    Num v = convert(q, c.r);
    // Never outside the two colours as R holds them.
    const Num lo = less(rB, rA) ? rB : rA, hi = less(rB, rA) ? rA : rB;
    if (less(v, lo))
        v = lo;
    else if (less(hi, v))
        v = hi;
    return v;
}

// ---- Test channels ----

constexpr int kResultW = 200, kResultH = 150, kArgW = 340, kArgH = 300;
const RectT<int> kRegion(-7, -5, kResultW + 9, kResultH + 11);

// Uniform tiles take a value of a small palette that every type can hold (8-bit values widened),
// so that equal colours across types and zero or full tiles come up often; floats add negative
// zero and the float just below 1.
Num uniformValue(int code, std::mt19937& rng)
{
    static const std::uint32_t palette[] = { 0, 255, 1, 37, 100, 128, 200 };
    const int p = std::uniform_int_distribution<int>(0, 8)(rng);
    if (code == F && p == 7)
        return floatNum(-0.0f);
    if (code == F && p == 8)
        return floatNum(0.99999994f);
    return convert(intNum(U8, palette[p % 7]), code);
}

// Mixed tiles: random values with zero, full and tiny values mixed in, and for floats negative
// zero and values outside 0..1.
Num mixedValue(int code, std::mt19937& rng)
{
    const int p = std::uniform_int_distribution<int>(0, 19)(rng);
    if (code == F) {
        const float specials[] = { 0.0f, 0.0f, 1.0f, 1.0f, -0.0f, 1e-3f, 1.5f, -0.25f };
        if (p < 8)
            return floatNum(specials[p]);
        return floatNum(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    }
    if (p < 2)
        return intNum(code, 0);
    if (p < 4)
        return intNum(code, fullInt(code));
    if (p < 6)
        return intNum(code, std::uint32_t(p - 3));
    return intNum(code, std::uniform_int_distribution<std::uint32_t>(0, fullInt(code))(rng));
}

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

RefChannel makeChannel(int code, int width, int height, unsigned seed)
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
            const bool uniform = std::uniform_int_distribution<int>(0, 99)(rng) < 50;
            if (uniform) {
                unsigned char v[4];
                store(uniformValue(code, rng), v);
                ch.fillRect(r, v);
            } else {
                for (size_t i = 0; i < size_t(TileElements); ++i)
                    store(mixedValue(code, rng), &buf[i * size]);
                setData(ch, r, buf.data(), unsigned(size_t(TileSide) * size));
            }
            out.uniformTile.push_back(uniform ? 1 : 0);
        }
    }
    out.data = readAll(ch);
    for (int t = 0; t < ch.tileCount(); ++t) {
        if (ch.isTileMonotone(t) != (out.uniformTile[size_t(t)] != 0))
            ADD_FAILURE() << "tile " << t << " of a test channel is not as generated";
    }
    return out;
}

// Role 0 is the result's initial content, roles 1 to 5 the arguments; copies share the tiles.
const RefChannel& testChannel(int code, int role)
{
    static std::map<std::pair<int, int>, RefChannel> channels;
    const auto key = std::make_pair(code, role);
    auto it = channels.find(key);
    if (it == channels.end()) {
        const unsigned seed = 4100u + 100u * unsigned(role) + unsigned(-code);
        it = channels
                 .emplace(key,
                     role == 0 ? makeChannel(code, kResultW, kResultH, seed) : makeChannel(code, kArgW, kArgH, seed))
                 .first;
    }
    return it->second;
}

PointT<int> argumentOffset(const RefCase& c, int k)
{
    return k % 2 == 1 ? c.offset : PointT<int>(c.offset.y, c.offset.x);
}

bool sameElement(const Num& x, const Num& y)
{
    if (x.code == F && std::isnan(x.f) && std::isnan(y.f))
        return true;
    unsigned char bx[4] = {}, by[4] = {};
    store(x, bx);
    store(y, by);
    return std::memcmp(bx, by, sizeof bx) == 0;
}

std::string show(const Num& v)
{
    return v.code == F ? std::to_string(v.f) : std::to_string(v.i);
}

ProcessingPtr makeOperation(const RefCase& c)
{
    switch (c.op) {
    case Op::AlphaBlend:
        return GetDataProcessing_alpha_blend(c.r, c.a, c.b);
    case Op::Ipol3:
        return GetDataProcessing_ipol3(c.r, c.a, c.b, c.m);
    case Op::Ipol5:
        return GetDataProcessing_ipol5(c.r, c.a, c.b, c.m);
    }
    return {};
}

class ProcessingReferenceB : public ::testing::TestWithParam<RefCase>
{
};

} // namespace

TEST_P(ProcessingReferenceB, DriverMatchesScalarReference)
{
    const RefCase& c = GetParam();
    // Arguments in driver order with their channel types.
    std::vector<int> types;
    switch (c.op) {
    case Op::AlphaBlend:
        types = { c.a, c.b };
        break;
    case Op::Ipol3:
        types = { c.a, c.b, c.m };
        break;
    case Op::Ipol5:
        types = { c.a, c.a, c.b, c.b, c.m };
        break;
    }
    const size_t n = types.size();
    std::vector<const RefChannel*> args;
    std::vector<DataProcessingArgument> da;
    for (size_t k = 0; k < n; ++k) {
        args.push_back(&testChannel(types[k], int(k) + 1));
        da.push_back(DataProcessingArgument { &args[k]->channel, argumentOffset(c, int(k) + 1) });
    }

    const ProcessingPtr op = makeOperation(c);
    ASSERT_TRUE(op);
    op->SetCoeff(c.coeff);
    const RefChannel& initial = testChannel(c.r, 0);
    DataChannel result(initial.channel);
    DataProcessingResult res;
    res.channel = &result;
    res.region = kRegion;
    if (n == 2)
        DataProcessing(*op, res, da[0], da[1], nullptr);
    else if (n == 3)
        DataProcessing(*op, res, da[0], da[1], da[2], nullptr);
    else
        DataProcessing(*op, res, da[0], da[1], da[2], da[3], da[4], nullptr);

    // The covered box is computed; the rest of the result keeps its content.
    std::vector<Num> expected = initial.data;
    RectT<int> box = kRegion & RectT<int>(0, 0, kResultW, kResultH);
    for (size_t k = 0; k < n; ++k)
        box = box & RectT<int>(da[k].offset.x, da[k].offset.y, da[k].offset.x + kArgW, da[k].offset.y + kArgH);
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            Num v[5];
            bool u[5] = {};
            for (size_t k = 0; k < n; ++k) {
                const int ax = x - da[k].offset.x, ay = y - da[k].offset.y;
                v[k] = args[k]->at(ax, ay);
                u[k] = args[k]->uniformAt(ax, ay);
            }
            Num& out = expected[size_t(y) * kResultW + size_t(x)];
            switch (c.op) {
            case Op::AlphaBlend:
                out = refAlphaBlend(c, v[0], u[0], v[1], u[1]);
                break;
            case Op::Ipol3:
                out = refIpol3(c, v[0], u[0], v[1], u[1], v[2], u[2]);
                break;
            case Op::Ipol5:
                out = refIpol5(c, v[0], v[1], v[2], v[3], v[4], u);
                break;
            }
        }
    }

    const std::vector<Num> actual = readAll(result);
    ASSERT_EQ(actual.size(), expected.size());
    int mismatches = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (!sameElement(actual[i], expected[i]) && ++mismatches <= 5) {
            ADD_FAILURE() << "element (" << i % size_t(kResultW) << ", " << i / size_t(kResultW)
                          << "): " << show(actual[i]) << ", expected " << show(expected[i]);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(AllTypeTuples, ProcessingReferenceB, ::testing::ValuesIn(allCases()),
    [](const ::testing::TestParamInfo<RefCase>& info) { return caseName(info.param); });
