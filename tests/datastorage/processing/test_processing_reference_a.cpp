// Invert, alpha dissolve, multiply, inverse multiply and copy where non-zero, run through the tile
// driver for every type tuple they accept, against a slow scalar reference of their formulas.

#include "datastorage/processing/baseprocessing.h"
#include "datastorage/processing/elementtraits.h"
#include "datastorage/processing/processingcopy.h"
#include "datastorage/processing/processinginvert.h"
#include "datastorage/processing/processingmul.h"
#include "datastorage/tiles/datachannel.h"

#include "datastorage/processing/processingtestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

enum class Op { Invert, Dissolve, Mul, InvertMul, CopyNotZero };

struct RefCase
{
    Op op;
    int r, a, b; // b unused by the one-argument operations
    PointT<int> offset; // of argument 1; argument 2 sits at (offset.y, offset.x)
    float coeff;
    int seed;
};

int argumentCount(Op op)
{
    return op == Op::Invert || op == Op::Dissolve ? 1 : 2;
}

std::string caseName(const RefCase& c)
{
    static const char* const ops[] = { "invert", "dissolve", "mul", "invert_mul", "copy_not_zero" };
    auto type = [](int code) { return code == TypeU8 ? "u8" : code == TypeU16 ? "u16" : "f32"; };
    auto num = [](int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); };
    std::ostringstream s;
    s << ops[int(c.op)] << "_" << type(c.r) << "_" << type(c.a);
    if (argumentCount(c.op) == 2)
        s << "_" << type(c.b);
    s << "_at_" << num(c.offset.x) << "_" << num(c.offset.y);
    if (c.op == Op::Dissolve)
        s << "_opacity" << int(c.coeff * 100) << "_seed" << c.seed;
    return s.str();
}

std::vector<RefCase> allCases()
{
    const int codes[] = { TypeU8, TypeU16, TypeFloat };
    const PointT<int> offsets[] = { PointT<int>(0, 0), PointT<int>(10, -3), PointT<int>(64, -128) };
    std::vector<RefCase> out;
    for (const PointT<int>& off : offsets) {
        for (int r : codes) {
            for (int a : codes) {
                out.push_back({ Op::Invert, r, a, 0, off, 0.0f, 0 });
                out.push_back({ Op::Dissolve, r, a, 0, off, 0.6f, 7 });
                out.push_back({ Op::Dissolve, r, a, 0, off, 1.0f, 0 });
                out.push_back({ Op::Dissolve, r, a, 0, off, 0.0f, 0 });
                for (int b : codes) {
                    out.push_back({ Op::Mul, r, a, b, off, 0.37f, 0 });
                    out.push_back({ Op::InvertMul, r, a, b, off, 0.37f, 0 });
                    out.push_back({ Op::CopyNotZero, r, a, b, off, 0.37f, 0 });
                }
            }
        }
    }
    return out;
}

// ---- Reference arithmetic, written from the operations' definitions ----

// Float to 8 or 16 bits: clamp to 0..1 (NaN gives 0), scale in single precision, add 0.5, truncate.
template <int R> elem_t<R> refFromFloat(float x)
{
    if (!(x > 0.0f))
        x = 0.0f;
    if (x > 1.0f)
        x = 1.0f;
    const float scaled = x * float(ElementOf<R>::full);
    return elem_t<R>(std::int32_t(scaled + 0.5f));
}

// Element conversion between engine types, straight from S to D.
template <int D, int S> elem_t<D> refConvert(elem_t<S> v)
{
    if constexpr (D == S)
        return v;
    else if constexpr (D == TypeFloat)
        return float(v) * (S == TypeU8 ? c255 : c65535);
    else if constexpr (S == TypeFloat)
        return refFromFloat<D>(v);
    else if constexpr (D == TypeU16)
        return elem_t<D>(std::uint32_t(v) * 257u);
    else
        return elem_t<D>((std::uint32_t(v) + 127u) / 257u);
}

template <int T> bool refZero(elem_t<T> v)
{
    return v == elem_t<T>(0);
}
template <int T> bool refFull(elem_t<T> v)
{
    return v == ElementOf<T>::full;
}

template <int R, int A> elem_t<R> refInvert(elem_t<A> a)
{
    if constexpr (A == TypeFloat) {
        const float inv = 1.0f - a;
        if constexpr (R == TypeFloat)
            return inv;
        else
            return refFromFloat<R>(inv);
    } else {
        const elem_t<A> inv = elem_t<A>(ElementOf<A>::full - a);
        return refConvert<R, A>(inv);
    }
}

template <int A> elem_t<A> refWorkingOpacity(float x)
{
    if (!(x >= 0.0f))
        return elem_t<A>(0);
    if (x > 1.0f)
        return ElementOf<A>::full;
    if constexpr (A == TypeFloat)
        return x;
    else
        return elem_t<A>(std::int32_t(x * float(ElementOf<A>::full) + 0.5f));
}

// 32-bit two's complement that wraps, remainders with the dividend's sign; 64-bit products wrapped
// by hand.
std::int64_t wrap32(std::int64_t v)
{
    return std::int64_t(std::int32_t(std::uint32_t(std::uint64_t(v) & 0xFFFFFFFFu)));
}

std::uint32_t refNoise(std::uint32_t c, std::uint32_t j, std::uint32_t h, std::uint32_t tile, std::uint32_t seed)
{
    const std::int64_t n = wrap32(std::int64_t(c) + 1), rows = wrap32(std::int64_t(h) - std::int64_t(j));
    const std::int64_t m = wrap32(std::int64_t(c) + rows) % 67 + 1;
    const std::int64_t f = wrap32(wrap32(seed) * wrap32(23 * std::int64_t(tile) + 23));
    const std::int64_t g = wrap32(wrap32(wrap32(m * 214013 + f + 2531011) * n) * 16807);
    const std::int64_t k = wrap32(wrap32(wrap32(n * 69069 + f + 5) * m) * 16807);
    return std::uint32_t(wrap32(wrap32(g + k) * (g % 31 + k % 13))) & 0xFFFFu;
}

template <int R, int A>
elem_t<R> refDissolve(elem_t<A> a, elem_t<A> o, std::uint32_t c, std::uint32_t j, std::uint32_t h, int tile, int seed)
{
    std::uint32_t e;
    if constexpr (A == TypeU8)
        e = o == 255 ? a * 257u : ((std::uint32_t(o) * a + 127u) / 255u) * 257u;
    else if constexpr (A == TypeU16)
        e = o == 65535 ? a : (std::uint32_t(o) * a + 32767u) / 65535u;
    else
        e = o == 1.0f ? refFromFloat<TypeU16>(a) : refFromFloat<TypeU16>(a * o);
    if (e == 0)
        return elem_t<R>(0);
    const std::uint32_t z = refNoise(c, j, h, std::uint32_t(tile), std::uint32_t(seed));
    return e >= z ? ElementOf<R>::full : elem_t<R>(0);
}

template <int R, int A, int B> elem_t<R> refMul(elem_t<A> a, elem_t<B> b, bool invertB)
{
    if (invertB) {
        if constexpr (B == TypeFloat)
            b = 1.0f - b;
        else
            b = elem_t<B>(ElementOf<B>::full - b);
    }
    constexpr int W = (A == TypeFloat || B == TypeFloat) ? TypeFloat
        : (A == TypeU16 || B == TypeU16)                 ? TypeU16
                                                         : TypeU8;
    const elem_t<W> wa = refConvert<W, A>(a), wb = refConvert<W, B>(b);
    elem_t<W> p;
    if constexpr (W == TypeU8)
        p = elem_t<W>((std::uint32_t(wa) * wb + 127u) / 255u);
    else if constexpr (W == TypeU16)
        p = elem_t<W>((std::uint32_t(wa) * wb + 32767u) / 65535u);
    else
        p = wa * wb;
    return refConvert<R, W>(p);
}

// ---- Test channels ----

constexpr int kResultW = 200, kResultH = 150, kArgW = 340, kArgH = 300;

// Values with the awkward cases mixed in: zero and full, and for floats negative zero, NaN and
// values outside 0..1.
template <int T> elem_t<T> refRandomValue(std::mt19937& rng)
{
    const int p = std::uniform_int_distribution<int>(0, 19)(rng);
    if (p == 0)
        return elem_t<T>(0);
    if (p == 1)
        return ElementOf<T>::full;
    if constexpr (T == TypeFloat) {
        const float specials[] = { -0.0f, std::numeric_limits<float>::quiet_NaN(), 1.5f, -0.25f, 1e-6f };
        if (p < 2 + 5)
            return specials[p - 2];
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    } else {
        if (p == 2)
            return elem_t<T>(1);
        return elem_t<T>(std::uniform_int_distribution<int>(0, ElementOf<T>::full)(rng));
    }
}

template <int T> struct RefChannel
{
    DataChannel channel;
    std::vector<elem_t<T>> data; // row by row
    std::vector<char> uniformTile;

    elem_t<T> at(int x, int y) const { return data[size_t(y) * size_t(channel.width()) + size_t(x)]; }
    bool uniformAt(int x, int y) const
    {
        return uniformTile[size_t((y / TileSide) * channel.tilesAcross() + x / TileSide)] != 0;
    }
};

template <int T> RefChannel<T> makeChannel(int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    RefChannel<T> out { DataChannel(SizeT<int>(width, height), T), {}, {} };
    DataChannel& ch = out.channel;
    std::vector<elem_t<T>> buf(static_cast<size_t>(TileElements));
    for (int ty = 0; ty < ch.tilesDown(); ++ty) {
        for (int tx = 0; tx < ch.tilesAcross(); ++tx) {
            const RectT<int> r
                = RectT<int>(tx * TileSide, ty * TileSide, (tx + 1) * TileSide, (ty + 1) * TileSide) & ch.rect();
            const bool uniform = std::uniform_int_distribution<int>(0, 99)(rng) < 40;
            if (uniform) {
                const elem_t<T> v = refRandomValue<T>(rng);
                ch.fillRect(r, &v);
            } else {
                for (auto& v : buf)
                    v = refRandomValue<T>(rng);
                setData(ch, r, buf.data(), unsigned(TileSide * sizeof(elem_t<T>)));
            }
            out.uniformTile.push_back(uniform ? 1 : 0);
        }
    }
    out.data = Test::readChannel<T>(ch);
    for (int t = 0; t < ch.tileCount(); ++t) {
        if (ch.isTileMonotone(t) != (out.uniformTile[size_t(t)] != 0))
            ADD_FAILURE() << "tile " << t << " of a test channel is not as generated";
    }
    return out;
}

// One set of channels per type and role, shared by all cases (channel copies share tiles).
template <int T> const RefChannel<T>& testChannel(int role)
{
    static const RefChannel<T> channels[3] = {
        makeChannel<T>(kResultW, kResultH, 1000u + unsigned(-T)),
        makeChannel<T>(kArgW, kArgH, 2000u + unsigned(-T)),
        makeChannel<T>(kArgW, kArgH, 3000u + unsigned(-T)),
    };
    return channels[role];
}

// ---- Pieces: the cells into which the result's and the arguments' tile borders cut the covered box ----

struct Piece
{
    int x0, y0, x1, y1;
};

int floorMod(int v, int m)
{
    const int r = v % m;
    return r < 0 ? r + m : r;
}

std::vector<int> cuts(int lo, int hi, const std::vector<int>& offsets)
{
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

std::vector<Piece> pieces(const RectT<int>& covered, const std::vector<PointT<int>>& offsets)
{
    std::vector<int> ox, oy;
    for (const auto& o : offsets) {
        ox.push_back(o.x);
        oy.push_back(o.y);
    }
    const std::vector<int> xs = cuts(covered.left, covered.right, ox);
    const std::vector<int> ys = cuts(covered.top, covered.bottom, oy);
    std::vector<Piece> out;
    for (size_t j = 0; j + 1 < ys.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i)
            out.push_back({ xs[i], ys[j], xs[i + 1], ys[j + 1] });
    return out;
}

ProcessingPtr makeOperation(const RefCase& c)
{
    switch (c.op) {
    case Op::Invert:
        return GetDataProcessing_invert(c.r, c.a);
    case Op::Dissolve:
        return GetDataProcessing_alpha_dissolve(c.r, c.a, c.seed);
    case Op::Mul:
        return GetDataProcessing_mul(c.r, c.a, c.b);
    case Op::InvertMul:
        return GetDataProcessing_invert_mul(c.r, c.a, c.b);
    case Op::CopyNotZero:
        return GetDataProcessing_copy_not_zero(c.r, c.a, c.b);
    }
    return {};
}

template <int R> void compareResult(const DataChannel& result, const std::vector<elem_t<R>>& expected)
{
    const std::vector<elem_t<R>> actual = Test::readChannel<R>(result);
    ASSERT_EQ(actual.size(), expected.size());
    int mismatches = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        bool same = Test::sameBits(actual[i], expected[i]);
        if constexpr (R == TypeFloat)
            same = same || (std::isnan(actual[i]) && std::isnan(expected[i]));
        if (!same && ++mismatches <= 5) {
            ADD_FAILURE() << "element (" << i % size_t(kResultW) << ", " << i / size_t(kResultW) << "): " << +actual[i]
                          << ", expected " << +expected[i];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

const RectT<int> kRegion(-7, -5, kResultW + 9, kResultH + 11);

template <int R, int A> void runOneArgument(const RefCase& c)
{
    const RefChannel<R>& initial = testChannel<R>(0);
    const RefChannel<A>& arg = testChannel<A>(1);

    const ProcessingPtr op = makeOperation(c);
    ASSERT_TRUE(op);
    op->SetCoeff(c.coeff);
    DataChannel result(initial.channel);
    DataProcessingResult res;
    res.channel = &result;
    res.region = kRegion;
    DataProcessing(*op, res, DataProcessingArgument { &arg.channel, c.offset }, nullptr);

    std::vector<elem_t<R>> expected = initial.data;
    const RectT<int> covered = kRegion & RectT<int>(0, 0, kResultW, kResultH)
        & RectT<int>(c.offset.x, c.offset.y, c.offset.x + kArgW, c.offset.y + kArgH);
    const elem_t<A> o = refWorkingOpacity<A>(c.coeff);
    const int seed = c.seed == 0 ? 1 : c.seed;
    const int tilesAcross = (kResultW + TileSide - 1) / TileSide;
    for (const Piece& p : pieces(covered, { c.offset })) {
        const int w = p.x1 - p.x0, h = p.y1 - p.y0;
        const int tile = (p.y0 / TileSide) * tilesAcross + p.x0 / TileSide;
        const int ax0 = p.x0 - c.offset.x, ay0 = p.y0 - c.offset.y;
        const bool uniform = arg.uniformAt(ax0, ay0);
        const elem_t<A> first = arg.at(ax0, ay0);
        for (int y = p.y0; y < p.y1; ++y) {
            for (int x = p.x0; x < p.x1; ++x) {
                const elem_t<A> a = arg.at(x - c.offset.x, y - c.offset.y);
                elem_t<R>& out = expected[size_t(y) * kResultW + size_t(x)];
                if (c.op == Op::Invert) {
                    // A uniform tile is computed once; the same value either way.
                    out = refInvert<R, A>(uniform ? first : a);
                    continue;
                }
                if (uniform && (refZero<A>(first) || (refFull<A>(first) && refFull<A>(o)))) {
                    out = refConvert<R, A>(first); // the piece is a copy of the argument
                } else if (refZero<A>(o)) {
                    out = refDissolve<R, A>(first, o, 0, 0, 1, tile, seed); // one element fills the piece
                } else {
                    // A full-width piece is one run: column c over 64 x h elements, one row.
                    const std::uint32_t col = std::uint32_t(x - p.x0), row = std::uint32_t(y - p.y0);
                    if (w == TileSide)
                        out = refDissolve<R, A>(a, o, col + row * TileSide, 0, 1, tile, seed);
                    else
                        out = refDissolve<R, A>(a, o, col, row, std::uint32_t(h), tile, seed);
                }
            }
        }
    }
    compareResult<R>(result, expected);
}

template <int R, int A, int B> void runTwoArguments(const RefCase& c)
{
    const RefChannel<R>& initial = testChannel<R>(0);
    const RefChannel<A>& argA = testChannel<A>(1);
    const RefChannel<B>& argB = testChannel<B>(2);
    const PointT<int> offA = c.offset, offB(c.offset.y, c.offset.x);

    const ProcessingPtr op = makeOperation(c);
    ASSERT_TRUE(op);
    op->SetCoeff(c.coeff);
    DataChannel result(initial.channel);
    DataProcessingResult res;
    res.channel = &result;
    res.region = kRegion;
    DataProcessing(*op, res, DataProcessingArgument { &argA.channel, offA },
        DataProcessingArgument { &argB.channel, offB }, nullptr);

    std::vector<elem_t<R>> expected = initial.data;
    const RectT<int> covered = kRegion & RectT<int>(0, 0, kResultW, kResultH)
        & RectT<int>(offA.x, offA.y, offA.x + kArgW, offA.y + kArgH)
        & RectT<int>(offB.x, offB.y, offB.x + kArgW, offB.y + kArgH);
    for (const Piece& p : pieces(covered, { offA, offB })) {
        const bool ua = argA.uniformAt(p.x0 - offA.x, p.y0 - offA.y);
        const bool ub = argB.uniformAt(p.x0 - offB.x, p.y0 - offB.y);
        const elem_t<A> firstA = argA.at(p.x0 - offA.x, p.y0 - offA.y);
        const elem_t<B> firstB = argB.at(p.x0 - offB.x, p.y0 - offB.y);

        // Shortcut code of the piece: 0 kernel, -1 one element fills, k copy argument k, -2 keep.
        int code = 0;
        if (ua || ub) {
            switch (c.op) {
            case Op::Mul:
                code = ua && refZero<A>(firstA) ? 1 : ub && refZero<B>(firstB) ? 2 : ua && ub ? -1 : 0;
                break;
            case Op::InvertMul:
                code = ua && refZero<A>(firstA) ? 1
                    : ub && refZero<B>(firstB)  ? 1
                    : ub && refFull<B>(firstB)  ? -1
                    : ua && ub                  ? -1
                                                : 0;
                break;
            default:
                code = !ub ? 0 : refZero<B>(firstB) ? -2 : 1;
                break;
            }
        }
        auto kernel = [&](elem_t<A> a, elem_t<B> b, elem_t<R> old) -> elem_t<R> {
            if (c.op == Op::CopyNotZero)
                return refZero<B>(b) ? old : refConvert<R, A>(a);
            return refMul<R, A, B>(a, b, c.op == Op::InvertMul);
        };
        for (int y = p.y0; y < p.y1; ++y) {
            for (int x = p.x0; x < p.x1; ++x) {
                const elem_t<A> a = argA.at(x - offA.x, y - offA.y);
                const elem_t<B> b = argB.at(x - offB.x, y - offB.y);
                elem_t<R>& out = expected[size_t(y) * kResultW + size_t(x)];
                switch (code) {
                case -2:
                    break;
                case -1:
                    out = kernel(firstA, firstB, out);
                    break;
                case 1:
                    out = refConvert<R, A>(a);
                    break;
                case 2:
                    out = refConvert<R, B>(b);
                    break;
                default:
                    out = kernel(a, b, out);
                    break;
                }
            }
        }
    }
    compareResult<R>(result, expected);
}

class ProcessingReferenceA : public ::testing::TestWithParam<RefCase>
{
};

} // namespace

TEST_P(ProcessingReferenceA, DriverMatchesScalarReference)
{
    const RefCase& c = GetParam();
    Nuvra::DataStorage::Detail::dispatchType(c.r, [&](auto R) {
        Nuvra::DataStorage::Detail::dispatchType(c.a, [&](auto A) {
            if (argumentCount(c.op) == 1) {
                runOneArgument<decltype(R)::value, decltype(A)::value>(c);
            } else {
                Nuvra::DataStorage::Detail::dispatchType(c.b,
                    [&](auto B) { runTwoArguments<decltype(R)::value, decltype(A)::value, decltype(B)::value>(c); });
            }
        });
    });
}

INSTANTIATE_TEST_SUITE_P(AllTypeTuples, ProcessingReferenceA, ::testing::ValuesIn(allCases()),
    [](const ::testing::TestParamInfo<RefCase>& info) { return caseName(info.param); });
