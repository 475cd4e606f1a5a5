// Alpha union and the two interpolations by a mask, run through the tile driver for every type
// tuple they accept, against a slow scalar reference of their formulas and shortcut rules.

#include "datastorage/baseprocessing.h"
#include "datastorage/datachannel.h"
#include "datastorage/elementtraits.h"
#include "datastorage/processingalphablend.h"
#include "datastorage/processingipol.h"

#include "processingtestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

// The codes are compile-time constants so that they can serve as template arguments below as well
// as run-time values in the case list.
constexpr int U8 = TypeU8, U16 = TypeU16, F = TypeFloat;

// The order matters: caseName uses the numeric value as an index into its table of names.
enum class Op { AlphaBlend, Ipol3, Ipol5 };

// One parameter set of the test: r is the result's element type, a and b those of the two inputs,
// m that of the mask.
struct RefCase
{
    Op op;
    int r, a, b, m; // m is unused by the alpha union
    PointT<int> offset; // of the odd arguments; the even ones sit at (offset.y, offset.x)
    float coeff;
};

// GoogleTest wants parameter names that are unique and made of letters, digits and underscores, so
// a minus sign is written as "m". An alpha union of u16 and f32 into u8 at (10, -3) with
// coefficient 0.5 becomes alpha_blend_u8_u16_f32_at_10_m3_k50.
std::string caseName(const RefCase& c)
{
    static const char* const ops[] = {"alpha_blend", "ipol3", "ipol5"};
    auto type = [](int code) { return code == U8 ? "u8" : code == U16 ? "u16" : "f32"; };
    auto num = [](int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); };
    std::ostringstream s;
    s << ops[int(c.op)] << "_" << type(c.r) << "_" << type(c.a) << "_" << type(c.b);
    // Leaving the mask out keeps names unique only because the alpha union is listed with one
    // fixed mask type.
    if (c.op != Op::AlphaBlend)
        s << "_" << type(c.m);
    s << "_at_" << num(c.offset.x) << "_" << num(c.offset.y) << "_k" << int(c.coeff * 100);
    return s.str();
}

// Builds 3 offsets x 27 type triples x (3 alpha unions + 3 mask types x 2 coefficients x 2
// interpolations), which is 1215 cases.
std::vector<RefCase> allCases()
{
    const int codes[] = {U8, U16, F};
    // The first offset keeps all tile grids aligned, the second makes the arguments' tile borders
    // cut the result's tiles into smaller pieces, and the third shifts by whole tiles only.
    const PointT<int> offsets[] = {PointT<int>(0, 0), PointT<int>(10, -3), PointT<int>(64, -128)};
    std::vector<RefCase> out;
    for (const PointT<int>& off : offsets) {
        for (int r : codes) {
            for (int a : codes) {
                for (int b : codes) {
                    // Opacity 0 and full switch the alpha union's shortcut test on for every piece.
                    for (float k : {1.0f, 0.5f, 0.0f})
                        out.push_back({Op::AlphaBlend, r, a, b, U8, off, k});
                    for (int m : codes) {
                        // At 1 the interpolations take their full-coefficient shortcuts; at 0.6
                        // the mask really has to be scaled.
                        for (float k : {1.0f, 0.6f}) {
                            out.push_back({Op::Ipol3, r, a, b, m, off, k});
                            out.push_back({Op::Ipol5, r, a, b, m, off, k});
                        }
                    }
                }
            }
        }
    }
    return out;
}

// ---- Reference arithmetic, written from the operations' definitions ----

template <int T>
constexpr double fullOf()
{
    return double(ElementOf<T>::full);
}

// Float to 8 or 16 bits: clamp to 0..1 (NaN gives 0), scale in single precision, add 0.5, truncate.
template <int D>
elem_t<D> refFromFloat(float x)
{
    // The negated comparison is what catches NaN, since every comparison with NaN is false. With x
    // < 0 instead, NaN would reach the integer cast, where the result is undefined.
    if (!(x >= 0.0f))
        x = 0.0f;
    if (x > 1.0f)
        x = 1.0f;
    // Results are compared bit for bit, so the precision of this product matters. For 0.5 it gives
    // 127.5 in 8 bits, and adding 0.5 and truncating gives 128.
    const float scaled = x * float(fullOf<D>());
    return elem_t<D>(std::int32_t(scaled + 0.5f));
}

// Integers become floats by multiplying with the rounded reciprocal, because a division can differ
// in the last bit. Widening multiplies by 257, so 255 becomes 65535. Narrowing rounds: 129 gives
// 256 / 257 = 0 and 130 gives 1. The branch order matters: once equal types and floats are
// handled, a 16-bit target can only have an 8-bit source.
template <int D, int S>
elem_t<D> refConvert(elem_t<S> v)
{
    if constexpr (D == S)
        return v;
    else if constexpr (D == F)
        return float(v) * (S == U8 ? 1.0f / 255.0f : 1.0f / 65535.0f);
    else if constexpr (S == F)
        return refFromFloat<D>(v);
    else if constexpr (D == U16)
        return elem_t<D>(std::uint32_t(v) * 257u);
    else
        return elem_t<D>((std::uint32_t(v) + 127u) / 257u);
}

// For floats a negative zero counts as zero too, since the two compare equal.
template <int T>
bool refZero(elem_t<T> v)
{
    return v == elem_t<T>(0);
}
// The test is exact: a float just below full is not full and takes the computed path.
template <int T>
bool refFull(elem_t<T> v)
{
    return v == ElementOf<T>::full;
}

// Float wins over 16 bits and 16 bits over 8, whatever the numeric order of the type codes is.
constexpr int refWider(int a, int b)
{
    return a == F || b == F ? F : a == U16 || b == U16 ? U16 : U8;
}

// A coefficient in type T: clamped to 0..1, integers by n(full x k).
template <int T>
elem_t<T> refTypedCoeff(float k)
{
    // The coefficient is rounded to the type it is used in, so 0.5 means 128 of 255 in 8 bits but
    // 32768 of 65535 in 16 bits. The negated test sends NaN to 0 here as well.
    if constexpr (T == F)
        return !(k > 0.0f) ? 0.0f : k > 1.0f ? 1.0f : k;
    else
        return refFromFloat<T>(k);
}

// Products (mask product, colour by alpha): (x y + half) / full, or x y in float.
template <int T>
elem_t<T> refProduct(elem_t<T> x, elem_t<T> y)
{
    // The cast to unsigned comes before the multiplication because 65535 x 65535 overflows a
    // signed int. With the added half, the largest 16-bit numerator is 4294868992, which still
    // fits 32 unsigned bits.
    if constexpr (T == U8)
        return elem_t<T>((std::uint32_t(x) * y + 127u) / 255u);
    else if constexpr (T == U16)
        return elem_t<T>((std::uint32_t(x) * y + 32767u) / 65535u);
    else
        return x * y;
}

// Interpolation of x toward y by t.
template <int T>
elem_t<T> refLerp(elem_t<T> x, elem_t<T> y, elem_t<T> t)
{
    // The numerator cannot become negative, because t is at most 255, so the truncating division
    // rounds properly in both directions. From 200 toward 100 by 128 it is 51000 - 12800 + 127 =
    // 38327, and the result is 150.
    if constexpr (T == U8) {
        const std::int64_t n = std::int64_t(x) * 255 + std::int64_t(t) * (std::int64_t(y) - std::int64_t(x)) + 127;
        return elem_t<T>(n / 255);
    } else if constexpr (T == U16) {
        // Working on the distance and choosing the direction separately keeps the product unsigned
        // and within 32 bits. A t of 65535 gives exactly y.
        if (y > x)
            return elem_t<T>(x + (std::uint32_t(y - x) * t + 32767u) / 65535u);
        return elem_t<T>(x - (std::uint32_t(x - y) * t + 32767u) / 65535u);
    } else {
        // The float form is fixed as (y - x) * t + x. An algebraically equal form such as x * (1 -
        // t) + y * t rounds differently and would fail the bit comparison.
        const float d = y - x;
        const float s = d * t;
        return s + x;
    }
}

// Alpha union, for one element whose argument tiles are (or are not) uniform.
template <int R, int A, int B>
elem_t<R> refAlphaBlend(elem_t<A> a, bool ua, elem_t<B> b, bool ub, float coeff)
{
    // The working type depends on the arguments alone; the result type only matters in the final
    // conversion.
    constexpr int W = refWider(A, B);
    const elem_t<W> k = refTypedCoeff<W>(coeff);
    const bool kZero = refZero<W>(k), kFull = refFull<W>(k);

    // code 1 returns a and code 2 returns b; 0 and -1 both compute. pending picks the formula: 0
    // scales b by k per element, 1 scales a uniform b once, 2 takes b unscaled because k is full,
    // and 3 and 4 return the scaled b alone because a is zero.
    int code = 0, pending = 0;
    // The shortcuts are decided per piece, so a zero or full element in a mixed tile does not
    // trigger them by its own value.
    if (kZero || kFull || ua || ub) {
        if (kZero || (ua && refFull<A>(a))) {
            code = 1;
        } else if (ua && refZero<A>(a)) {
            if (!ub) {
                pending = 4;
            } else {
                // With a zero, the result is b scaled by k. If that value, brought back to b's own
                // type, equals b, then b is returned unscaled. For a 16-bit a, an 8-bit b of 1 and
                // a coefficient of 0.6, the scaled value is 154, which narrows to 1 again, so a
                // 16-bit result holds 257 and not 154.
                elem_t<B> back;
                if constexpr (W == U8) {
                    back = elem_t<B>((std::uint32_t(k) * b + 127u) / 255u);
                } else if constexpr (W == U16) {
                    const std::uint32_t w = (std::uint32_t(k) * refConvert<U16, B>(b) + 32767u) / 65535u;
                    back = refConvert<B, U16>(elem_t<U16>(w));
                } else {
                    back = refConvert<B, F>(refConvert<F, B>(b) * k);
                }
                if (back == b) {
                    code = 2;
                } else {
                    pending = 3;
                    code = -1;
                }
            }
        } else if (!ub) {
            // Here b varies. A full k would leave it unchanged, so the scaling is skipped.
            pending = kFull ? 2 : 0;
        } else if (refZero<B>(b)) {
            code = 1;
        } else if (refFull<B>(b) && kFull) {
            code = 2;
        } else {
            pending = 1;
        }
    }
    // An argument taken whole is converted straight from its own type, without passing through the
    // working type.
    if (code == 1)
        return refConvert<R, A>(a);
    if (code == 2)
        return refConvert<R, B>(b);

    if constexpr (W == F) {
        const float af = refConvert<F, A>(a), bf = refConvert<F, B>(b);
        const float kb = pending == 2 ? bf : bf * k;
        // The scaled b is returned as it is, without adding the zero a.
        if (pending >= 3)
            return refConvert<R, F>(kb);
        const float sum = af + kb;
        return refConvert<R, F>(sum - kb * af);
    } else {
        // For two 8-bit arguments the moment of rounding shows. With k = 128 and b = 100, a
        // uniform b is scaled in 8 bits to 50 and widened to 12850, while a mixed tile is scaled
        // in 16 bits to 12900.
        std::uint32_t kb;
        if constexpr (W == U8) {
            const std::uint32_t kb8 = (std::uint32_t(k) * b + 127u) / 255u;
            if (pending >= 3)
                return refConvert<R, U8>(elem_t<U8>(kb8));
            kb = pending == 2   ? b * 257u
                 : pending == 1 ? kb8 * 257u
                                : (std::uint32_t(k) * 257u * (b * 257u) + 32767u) / 65535u;
        } else {
            const std::uint32_t b16 = refConvert<U16, B>(b);
            kb = pending == 2 ? b16 : (std::uint32_t(k) * b16 + 32767u) / 65535u;
            if (pending >= 3)
                return refConvert<R, U16>(elem_t<U16>(kb));
        }
        const std::uint32_t a16 = refConvert<U16, A>(a);
        // The union is computed in 16 bits even for 8-bit arguments. Two values of 32768 give
        // 65536 - 16384 = 49152. The result never exceeds 65535, so the cast below loses nothing.
        const std::uint32_t u = kb + a16 - (kb * a16 + 32767u) / 65535u;
        return refConvert<R, U16>(elem_t<U16>(u));
    }
}

// Interpolation of two channels by a mask.
template <int R, int A, int B, int M>
elem_t<R> refIpol3(elem_t<A> a, bool ua, elem_t<B> b, bool ub, elem_t<M> m, bool um, float coeff)
{
    // P is the type of the two colours and W also takes in the mask. Which of them an
    // interpolation runs in decides its rounding, and that is what the cases below keep apart.
    constexpr int P = refWider(A, B);
    constexpr int W = refWider(P, M);
    const elem_t<W> c = refTypedCoeff<W>(coeff);
    const bool cZero = refZero<W>(c), cFull = refFull<W>(c);

    // Case 1 has a mixed mask at full coefficient and interpolates in P with the mask itself. Case
    // 2 has a uniform mask, scaled in W and then brought to P. Case 0 does everything in W.
    // Uniform colours alone only open the block; they do not change the case.
    int pieceCase = 0;
    if (cZero || cFull || ua || ub || um) {
        if (cZero)
            return refConvert<R, A>(a);
        if (!um) {
            pieceCase = cFull ? 1 : 0;
        } else if (refZero<M>(m)) {
            return refConvert<R, A>(a);
        } else if (refFull<M>(m) && cFull) {
            return refConvert<R, B>(b);
        } else {
            pieceCase = 2; // computed once for the piece (code -1) or per element: the same here
        }
    }
    if (pieceCase == 1) {
        const elem_t<P> v = refLerp<P>(refConvert<P, A>(a), refConvert<P, B>(b), refConvert<P, M>(m));
        return refConvert<R, P>(v);
    }
    const elem_t<W> t = refProduct<W>(refConvert<W, M>(m), c);
    if (pieceCase == 2) {
        const elem_t<P> v = refLerp<P>(refConvert<P, A>(a), refConvert<P, B>(b), refConvert<P, W>(t));
        return refConvert<R, P>(v);
    }
    return refConvert<R, W>(refLerp<W>(refConvert<W, A>(a), refConvert<W, B>(b), t));
}

// Colour-and-alpha interpolation by a mask; u holds the five arguments' uniform flags.
template <int R, int A, int B, int M>
elem_t<R> refIpol5(elem_t<A> ca, elem_t<A> aa, elem_t<B> cb, elem_t<B> ab, elem_t<M> m, const bool u[5],
                   float coeff)
{
    // Colours are worked on in at least 16 bits, and a float anywhere, even as the result type,
    // makes the work float. Alpha stays in the wider of the argument types, which may be 8 bits.
    constexpr int W = (R == F || A == F || B == F || M == F) ? F : U16;
    constexpr int AT = refWider(A, B);
    const elem_t<R> rA = refConvert<R, A>(ca), rB = refConvert<R, B>(cb);

    // Shortcut rules, where some argument tile is uniform (rule 6 computes one element: the same here).
    if (u[4] && refZero<M>(m))
        return rA;
    // The coefficient is compared as given, before any rounding to an integer type.
    if (u[4] && refFull<M>(m) && coeff == 1.0f)
        return rB;
    // If both alphas are zero, this test comes first and the first colour wins; the element tests
    // below keep the same order.
    if (u[3] && refZero<B>(ab))
        return rA;
    if (u[1] && refZero<A>(aa))
        return rB;
    if (u[0] && u[2] && rA == rB)
        return rA;

    // The same tests per element, whether or not the tiles are uniform. For integer arguments they
    // leave both alphas at 1 or more, so the interpolated alpha that divides below cannot be zero.
    if (refZero<M>(m))
        return rA;
    elem_t<W> t;
    if constexpr (W == F) {
        const float k = refTypedCoeff<F>(coeff);
        t = refConvert<F, M>(m) * k;
    } else {
        const std::uint32_t k16 = refFromFloat<U16>(coeff);
        t = elem_t<U16>((std::uint32_t(refConvert<U16, M>(m)) * k16 + 32767u) / 65535u);
    }
    if (refFull<W>(t))
        return rB;
    if (refZero<B>(ab))
        return rA;
    if (refZero<A>(aa))
        return rB;
    // Each colour is multiplied by its alpha in the argument's own type and only then widened, so
    // 8-bit arguments round here: 200 by 100 gives 78, then 20046.
    const elem_t<W> pA = refConvert<W, A>(refProduct<A>(ca, aa));
    const elem_t<W> pB = refConvert<W, B>(refProduct<B>(cb, ab));
    const elem_t<W> p = refLerp<W>(pA, pB, t);
    const elem_t<AT> alpha = refLerp<AT>(refConvert<AT, A>(aa), refConvert<AT, B>(ab), refConvert<AT, W>(t));
    const elem_t<W> d = refConvert<W, AT>(alpha);
    elem_t<W> q;
    if constexpr (W == F) {
        q = p / d;
        if (q > 1.0f)
            q = 1.0f;
    } else {
        const std::uint64_t n = std::uint64_t(p) * 65535u + d / 2u;
        // The cap is needed because alpha may be interpolated in 8 bits while p has 16. With both
        // colours 255, alphas 1 and 2 and t = 32768, d is 257 but p is 386, a quotient of 98430.
        q = elem_t<U16>(std::min<std::uint64_t>(n / d, 65535u));
    }
    elem_t<R> v = refConvert<R, W>(q);
    // Never outside the two colours as R holds them.
    const elem_t<R> lo = rB < rA ? rB : rA, hi = rB < rA ? rA : rB;
    if (v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
    return v;
}

// ---- Test channels ----

constexpr int kResultW = 200, kResultH = 150, kArgW = 340, kArgH = 300;
// The region sticks out of the result on all four sides, so the driver has to clip it.
const RectT<int> kRegion(-7, -5, kResultW + 9, kResultH + 11);

// Uniform tiles take a value of a small palette that every type can hold (8-bit values widened),
// so that equal colours across types and zero or full tiles come up often; floats add negative
// zero and the float just below 1.
template <int T>
elem_t<T> uniformValue(std::mt19937& rng)
{
    // For integer types draws 7 and 8 wrap round to 0 and 255, so four of nine uniform tiles are
    // zero or full on average.
    static const int palette[] = {0, 255, 1, 37, 100, 128, 200};
    const int p = std::uniform_int_distribution<int>(0, 8)(rng);
    if constexpr (T == F) {
        if (p == 7)
            return -0.0f;
        if (p == 8)
            return 0.99999994f;
    }
    return refConvert<T, U8>(elem_t<U8>(palette[p % 7]));
}

// Mixed tiles: random values with zero, full and tiny values mixed in, and for floats negative
// zero and values outside 0..1.
template <int T>
elem_t<T> mixedValue(std::mt19937& rng)
{
    // One draw in ten gives zero and one in ten full. Floats then take each special value once in
    // twenty; integers take 1 or 2.
    const int p = std::uniform_int_distribution<int>(0, 19)(rng);
    if (p < 2)
        return elem_t<T>(0);
    if (p < 4)
        return ElementOf<T>::full;
    if constexpr (T == F) {
        const float specials[] = {-0.0f, 1e-3f, 1.5f, -0.25f};
        if (p < 8)
            return specials[p - 4];
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    } else {
        if (p < 6)
            return elem_t<T>(p - 3);
        return elem_t<T>(std::uniform_int_distribution<int>(0, int(ElementOf<T>::full))(rng));
    }
}

// A channel together with a plain copy of its elements and a uniform flag for each tile, so that
// the reference can look up both by coordinates. Neither lookup checks its range; callers stay
// inside the covered box.
template <int T>
struct RefChannel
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

template <int T>
RefChannel<T> makeChannel(int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    RefChannel<T> out{DataChannel(SizeT<int>(width, height), T), {}, {}};
    DataChannel& ch = out.channel;
    std::vector<elem_t<T>> buf(static_cast<size_t>(TileElements));
    for (int ty = 0; ty < ch.tilesDown(); ++ty) {
        for (int tx = 0; tx < ch.tilesAcross(); ++tx) {
            // The intersection cuts the tiles at the right and bottom edges to the channel's size.
            const RectT<int> r =
                RectT<int>(tx * TileSide, ty * TileSide, (tx + 1) * TileSide, (ty + 1) * TileSide) & ch.rect();
            const bool uniform = std::uniform_int_distribution<int>(0, 99)(rng) < 50;
            if (uniform) {
                const elem_t<T> v = uniformValue<T>(rng);
                ch.fillRect(r, &v);
            } else {
                for (auto& v : buf)
                    v = mixedValue<T>(rng);
                setData(ch, r, buf.data(), unsigned(TileSide * sizeof(elem_t<T>)));
            }
            out.uniformTile.push_back(uniform ? 1 : 0);
        }
    }
    out.data = Test::readChannel<T>(ch);
    for (int t = 0; t < ch.tileCount(); ++t) {
        // The reference picks its shortcuts by these flags, so a channel that disagrees with them
        // would make the comparison meaningless. The failure is non-fatal because a fatal
        // assertion cannot be used in a function that returns a value.
        if (ch.isTileMonotone(t) != (out.uniformTile[size_t(t)] != 0))
            ADD_FAILURE() << "tile " << t << " of a test channel is not as generated";
    }
    return out;
}

// Role 0 is the result's initial content, roles 1 to 5 the arguments; copies share the tiles.
template <int T>
const RefChannel<T>& testChannel(int role)
{
    // Built once per element type, on first use, and shared by all cases. The seeds are fixed and
    // differ by role, so the arguments of one case are not copies of each other.
    static const RefChannel<T> channels[6] = {
        makeChannel<T>(kResultW, kResultH, 4100u + unsigned(-T)), makeChannel<T>(kArgW, kArgH, 4200u + unsigned(-T)),
        makeChannel<T>(kArgW, kArgH, 4300u + unsigned(-T)),       makeChannel<T>(kArgW, kArgH, 4400u + unsigned(-T)),
        makeChannel<T>(kArgW, kArgH, 4500u + unsigned(-T)),       makeChannel<T>(kArgW, kArgH, 4600u + unsigned(-T)),
    };
    return channels[role];
}

// k counts from 1. With an offset of (10, -3), arguments 1, 3 and 5 lie there and 2 and 4 at (-3,
// 10).
PointT<int> argumentOffset(const RefCase& c, int k)
{
    return k % 2 == 1 ? c.offset : PointT<int>(c.offset.y, c.offset.x);
}

// The elements the operation may write: inside the region, the result and all arguments. Two
// arguments at (10, -3) and (-3, 10) leave the box from (10, 10) to (200, 150).
RectT<int> coveredBox(const RefCase& c, int arguments)
{
    RectT<int> box = kRegion & RectT<int>(0, 0, kResultW, kResultH);
    for (int k = 1; k <= arguments; ++k) {
        const PointT<int> o = argumentOffset(c, k);
        box = box & RectT<int>(o.x, o.y, o.x + kArgW, o.y + kArgH);
    }
    return box;
}

template <int R>
void compareResult(const DataChannel& result, const std::vector<elem_t<R>>& expected)
{
    const std::vector<elem_t<R>> actual = Test::readChannel<R>(result);
    ASSERT_EQ(actual.size(), expected.size());
    int mismatches = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        // Comparing bits tells negative zero from zero. NaN results match whatever their payload.
        bool same = Test::sameBits(actual[i], expected[i]);
        if constexpr (R == F)
            same = same || (std::isnan(actual[i]) && std::isnan(expected[i]));
        // Only the first five mismatches are printed, but all are counted.
        if (!same && ++mismatches <= 5) {
            ADD_FAILURE() << "element (" << i % size_t(kResultW) << ", " << i / size_t(kResultW) << "): "
                          << +actual[i] << ", expected " << +expected[i];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Runs the case through the driver and compares with ref(x, y) over the covered box; the rest of
// the result keeps its initial content.
template <int R, class Ref>
void runAndCompare(const RefCase& c, const BaseDataProcessing& op, const std::vector<const DataChannel*>& args,
                   Ref ref)
{
    const RefChannel<R>& initial = testChannel<R>(0);
    // The result starts as a copy of the shared initial channel, which later cases start from as
    // well.
    DataChannel result(initial.channel);
    DataProcessingResult res;
    res.channel = &result;
    res.region = kRegion;
    std::vector<DataProcessingArgument> da;
    // The offset follows from the position in the list, so the callers must list the channels in
    // the order of the argument numbers they use for the reference.
    for (size_t k = 0; k < args.size(); ++k)
        da.push_back(DataProcessingArgument{args[k], argumentOffset(c, int(k) + 1)});
    switch (args.size()) {
    case 2:
        DataProcessing(op, res, da[0], da[1], nullptr);
        break;
    case 3:
        DataProcessing(op, res, da[0], da[1], da[2], nullptr);
        break;
    default:
        DataProcessing(op, res, da[0], da[1], da[2], da[3], da[4], nullptr);
        break;
    }

    std::vector<elem_t<R>> expected = initial.data;
    const RectT<int> box = coveredBox(c, int(args.size()));
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            expected[size_t(y) * kResultW + size_t(x)] = ref(x, y);
    compareResult<R>(result, expected);
}

// Argument k's element and uniform flag paired with result element (x, y).
template <int T>
struct ArgAt
{
    // Result element (x, y) belongs to the argument's element (x - off.x, y - off.y).
    const RefChannel<T>& ch;
    PointT<int> off;
    elem_t<T> value(int x, int y) const { return ch.at(x - off.x, y - off.y); }
    bool uniform(int x, int y) const { return ch.uniformAt(x - off.x, y - off.y); }
};

template <int R, int A, int B>
void runAlphaBlend(const RefCase& c)
{
    const ProcessingPtr op = GetDataProcessing_alpha_blend(R, A, B);
    ASSERT_TRUE(op);
    op->SetCoeff(c.coeff);
    const ArgAt<A> a{testChannel<A>(1), argumentOffset(c, 1)};
    const ArgAt<B> b{testChannel<B>(2), argumentOffset(c, 2)};
    runAndCompare<R>(c, *op, {&a.ch.channel, &b.ch.channel}, [&](int x, int y) {
        return refAlphaBlend<R, A, B>(a.value(x, y), a.uniform(x, y), b.value(x, y), b.uniform(x, y), c.coeff);
    });
}

template <int R, int A, int B, int M>
void runIpol3(const RefCase& c)
{
    const ProcessingPtr op = GetDataProcessing_ipol3(R, A, B, M);
    ASSERT_TRUE(op);
    op->SetCoeff(c.coeff);
    const ArgAt<A> a{testChannel<A>(1), argumentOffset(c, 1)};
    const ArgAt<B> b{testChannel<B>(2), argumentOffset(c, 2)};
    const ArgAt<M> m{testChannel<M>(3), argumentOffset(c, 3)};
    runAndCompare<R>(c, *op, {&a.ch.channel, &b.ch.channel, &m.ch.channel}, [&](int x, int y) {
        return refIpol3<R, A, B, M>(a.value(x, y), a.uniform(x, y), b.value(x, y), b.uniform(x, y), m.value(x, y),
                                    m.uniform(x, y), c.coeff);
    });
}

template <int R, int A, int B, int M>
void runIpol5(const RefCase& c)
{
    const ProcessingPtr op = GetDataProcessing_ipol5(R, A, B, M);
    ASSERT_TRUE(op);
    op->SetCoeff(c.coeff);
    const ArgAt<A> ca{testChannel<A>(1), argumentOffset(c, 1)};
    const ArgAt<A> aa{testChannel<A>(2), argumentOffset(c, 2)};
    const ArgAt<B> cb{testChannel<B>(3), argumentOffset(c, 3)};
    const ArgAt<B> ab{testChannel<B>(4), argumentOffset(c, 4)};
    const ArgAt<M> m{testChannel<M>(5), argumentOffset(c, 5)};
    runAndCompare<R>(c, *op, {&ca.ch.channel, &aa.ch.channel, &cb.ch.channel, &ab.ch.channel, &m.ch.channel},
                     [&](int x, int y) {
                         // The flags stand in the argument order that refIpol5 indexes: colour and
                         // alpha of the first input, colour and alpha of the second, then the
                         // mask.
                         const bool u[5] = {ca.uniform(x, y), aa.uniform(x, y), cb.uniform(x, y), ab.uniform(x, y),
                                            m.uniform(x, y)};
                         return refIpol5<R, A, B, M>(ca.value(x, y), aa.value(x, y), cb.value(x, y), ab.value(x, y),
                                                     m.value(x, y), u, c.coeff);
                     });
}

class ProcessingReferenceB : public ::testing::TestWithParam<RefCase>
{
};

} // namespace

TEST_P(ProcessingReferenceB, DriverMatchesScalarReference)
{
    const RefCase& c = GetParam();
    using Nuvra::DataStorage::Detail::dispatchType;
    // Each nested call turns one run-time type code into a compile-time constant, carried by the
    // type of the lambda's parameter, so that the templates can be instantiated for every tuple.
    dispatchType(c.r, [&](auto R) {
        dispatchType(c.a, [&](auto A) {
            dispatchType(c.b, [&](auto B) {
                constexpr int r = decltype(R)::value, a = decltype(A)::value, b = decltype(B)::value;
                if (c.op == Op::AlphaBlend) {
                    runAlphaBlend<r, a, b>(c);
                    // Leaves before the mask dispatch, because the alpha union has no mask type to
                    // choose.
                    return;
                }
                dispatchType(c.m, [&](auto M) {
                    constexpr int m = decltype(M)::value;
                    if (c.op == Op::Ipol3)
                        runIpol3<r, a, b, m>(c);
                    else
                        runIpol5<r, a, b, m>(c);
                });
            });
        });
    });
}

INSTANTIATE_TEST_SUITE_P(AllTypeTuples, ProcessingReferenceB, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<RefCase>& info) { return caseName(info.param); });
