#pragma once

#include "base/geometry.h"
#include "base/refcounted.h"
#include "base/region.h"
#include "base/smartptr.h"
#include "datastorage/tiles/datachannel.h"

#include <QtCore/QtGlobal>

namespace Nuvra::DataStorage {

class BaseProgressData;

// Shortcut codes answered by CheckMonotone; 1..N means "the piece equals argument k".
enum ProcessingShortcut : int {
    ShortcutNone = 0, // run Process on the piece
    ShortcutUniform = -1, // one value for the whole piece: Process on one element, then fill
    ShortcutKeep = -2, // leave the piece as it is
};

// A per-element channel operation for fixed channel types. CheckMonotone receives, per argument,
// the address of the tile's single value when that argument's tile is uniform, else null.
// Process receives a piece inside one tile of every operand; every buffer has a row pitch of
// 64 elements; a full-width piece arrives as (64 x height, 1).
class BaseDataProcessing : public RefCounted<MultiThreadedLocks>
{
public:
    BaseDataProcessing() = default;
    explicit BaseDataProcessing(float coeff)
        : m_coeff(coeff)
    {
    }
    ~BaseDataProcessing() override = default;

    virtual void SetCoeff(float value) { m_coeff = value; }
    virtual int ArgumentType(unsigned index) const = 0;
    virtual bool AlwaysCheckMonotone() const { return false; }

    virtual int CheckMonotone(const void* a1) const;
    virtual int CheckMonotone(const void* a1, const void* a2) const;
    virtual int CheckMonotone(const void* a1, const void* a2, const void* a3) const;
    virtual int CheckMonotone(const void* a1, const void* a2, const void* a3, const void* a4) const;
    virtual int CheckMonotone(const void* a1, const void* a2, const void* a3, const void* a4, const void* a5) const;

    virtual void Process(void* r, const void* a1, const SizeT<int>& size, int tile) const;
    virtual void Process(void* r, const void* a1, const void* a2, const SizeT<int>& size, int tile) const;
    virtual void Process(
        void* r, const void* a1, const void* a2, const void* a3, const SizeT<int>& size, int tile) const;
    virtual void Process(void* r, const void* a1, const void* a2, const void* a3, const void* a4,
        const SizeT<int>& size, int tile) const;
    virtual void Process(void* r, const void* a1, const void* a2, const void* a3, const void* a4, const void* a5,
        const SizeT<int>& size, int tile) const;

    float coeff() const noexcept { return m_coeff; }

private:
    float m_coeff = 0.0f;
};

// An operation over fixed channel types, listed in operand order: the result's first, then one
// per argument (an operation whose arguments share a type repeats its code). ArgumentType
// answers from the list and 0 beyond it.
template <int... Codes> class TypedDataProcessing : public BaseDataProcessing
{
public:
    static constexpr unsigned OperandCount = sizeof...(Codes);

    using BaseDataProcessing::BaseDataProcessing;

    int ArgumentType(unsigned index) const final
    {
        constexpr int codes[] = { Codes... };
        return index < OperandCount ? codes[index] : 0;
    }
};

using ProcessingPtr = SmartPtr<BaseDataProcessing>;

// The result of a driver run: the channel written, the rectangles to compute (result
// coordinates, may reach outside), and whether to fill the uncovered part with fillValue
// (an 8-bit value converted to the result type).
struct DataProcessingResult
{
    DataChannel* channel = nullptr;
    tRegion<int> region;
    bool fillOutside = false;
    unsigned char fillValue = 0;
};

// An argument of a driver run: result element (x, y) pairs with argument element
// (x - offset.x, y - offset.y).
struct DataProcessingArgument
{
    const DataChannel* channel = nullptr;
    PointT<int> offset;
};

// Builders behind the factories: construct Op<codes...> for engine codes -1, -2, -3, else
// report the unsupported tuple and return null.
namespace Detail {
template <class F> inline bool dispatchType(int code, F&& f)
{
    switch (code) {
    case TypeU8:
        f(std::integral_constant<int, TypeU8>());
        return true;
    case TypeU16:
        f(std::integral_constant<int, TypeU16>());
        return true;
    case TypeFloat:
        f(std::integral_constant<int, TypeFloat>());
        return true;
    default:
        return false;
    }
}
} // namespace Detail

// The builders keep a plain pointer while they dispatch and wrap it once: one SmartPtr per
// builder rather than one per tuple keeps the factories quick to compile.
template <template <int, int> class Op> ProcessingPtr tGetDataProcessing(int r, int a)
{
    BaseDataProcessing* made = nullptr;
    Detail::dispatchType(r, [&](auto R) {
        Detail::dispatchType(a, [&](auto A) { made = new Op<decltype(R)::value, decltype(A)::value>(); });
    });
    if (!made)
        qCritical("( %d, %d ) unsupported parameters type\n", r, a);
    return ProcessingPtr(made);
}

template <template <int, int, int> class Op> ProcessingPtr tGetDataProcessing(int r, int a, int b)
{
    BaseDataProcessing* made = nullptr;
    Detail::dispatchType(r, [&](auto R) {
        Detail::dispatchType(a, [&](auto A) {
            Detail::dispatchType(
                b, [&](auto B) { made = new Op<decltype(R)::value, decltype(A)::value, decltype(B)::value>(); });
        });
    });
    if (!made)
        qCritical("( %d, %d, %d ) unsupported parameters type\n", r, a, b);
    return ProcessingPtr(made);
}

template <template <int, int, int, int> class Op> ProcessingPtr tGetDataProcessing4(int r, int a, int b, int m)
{
    BaseDataProcessing* made = nullptr;
    Detail::dispatchType(r, [&](auto R) {
        Detail::dispatchType(a, [&](auto A) {
            Detail::dispatchType(b, [&](auto B) {
                Detail::dispatchType(m, [&](auto M) {
                    made = new Op<decltype(R)::value, decltype(A)::value, decltype(B)::value, decltype(M)::value>();
                });
            });
        });
    });
    if (!made)
        qCritical("( %d, %d, %d ) unsupported parameters type\n", r, a, b);
    return ProcessingPtr(made);
}

// Expand X once for every tuple of engine types: NUVRA_ENGINE_TUPLES3(X) calls X(R, A, B) for
// all 27 tuples, NUVRA_ENGINE_TUPLES4(X) X(R, A, B, M) for all 81; used to declare and define
// the explicit instances of the operation templates (a file that instantiates the tuples sharing
// one code expands the shorter list over the other codes).
#define NUVRA_ENGINE_EACH_(X, ...) X(__VA_ARGS__, TypeU8) X(__VA_ARGS__, TypeU16) X(__VA_ARGS__, TypeFloat)
#define NUVRA_ENGINE_EACH2_(X, ...)                                                                                    \
    NUVRA_ENGINE_EACH_(X, __VA_ARGS__, TypeU8)                                                                         \
    NUVRA_ENGINE_EACH_(X, __VA_ARGS__, TypeU16) NUVRA_ENGINE_EACH_(X, __VA_ARGS__, TypeFloat)
#define NUVRA_ENGINE_EACH3_(X, ...)                                                                                    \
    NUVRA_ENGINE_EACH2_(X, __VA_ARGS__, TypeU8)                                                                        \
    NUVRA_ENGINE_EACH2_(X, __VA_ARGS__, TypeU16) NUVRA_ENGINE_EACH2_(X, __VA_ARGS__, TypeFloat)
#define NUVRA_ENGINE_TUPLES3(X)                                                                                        \
    NUVRA_ENGINE_EACH2_(X, TypeU8) NUVRA_ENGINE_EACH2_(X, TypeU16) NUVRA_ENGINE_EACH2_(X, TypeFloat)
#define NUVRA_ENGINE_TUPLES4(X)                                                                                        \
    NUVRA_ENGINE_EACH3_(X, TypeU8) NUVRA_ENGINE_EACH3_(X, TypeU16) NUVRA_ENGINE_EACH3_(X, TypeFloat)

// The tile drivers: run op over result.region reading one to five arguments.
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    BaseProgressData* progress);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    const DataProcessingArgument& a2, BaseProgressData* progress);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    const DataProcessingArgument& a2, const DataProcessingArgument& a3, BaseProgressData* progress);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    const DataProcessingArgument& a2, const DataProcessingArgument& a3, const DataProcessingArgument& a4,
    BaseProgressData* progress);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    const DataProcessingArgument& a2, const DataProcessingArgument& a3, const DataProcessingArgument& a4,
    const DataProcessingArgument& a5, BaseProgressData* progress);

} // namespace Nuvra::DataStorage
