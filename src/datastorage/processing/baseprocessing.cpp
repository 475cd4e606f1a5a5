/*
 * Supplies the fallback behaviour of BaseDataProcessing for one to five arguments. The
 * CheckMonotone forms look only at whether the pointers are null, never at the values behind them,
 * and the Process forms do nothing. An operation overrides the Process form for its own argument
 * count; a call that reaches one of these leaves the result buffer as it was.
 */
#include "datastorage/processing/baseprocessing.h"

namespace Nuvra::DataStorage {

// Default shortcut: when every argument tile is uniform the piece has one value.
int BaseDataProcessing::CheckMonotone(const void* a1) const
{
    // Filling from one element is right only when the result does not depend on position; an
    // operation that uses the position must override this.
    return a1 ? ShortcutUniform : ShortcutNone;
}

int BaseDataProcessing::CheckMonotone(const void* a1, const void* a2) const
{
    return a1 && a2 ? ShortcutUniform : ShortcutNone;
}

int BaseDataProcessing::CheckMonotone(const void* a1, const void* a2, const void* a3) const
{
    return a1 && a2 && a3 ? ShortcutUniform : ShortcutNone;
}

int BaseDataProcessing::CheckMonotone(const void* a1, const void* a2, const void* a3, const void* a4) const
{
    return a1 && a2 && a3 && a4 ? ShortcutUniform : ShortcutNone;
}

int BaseDataProcessing::CheckMonotone(
    const void* a1, const void* a2, const void* a3, const void* a4, const void* a5) const
{
    return a1 && a2 && a3 && a4 && a5 ? ShortcutUniform : ShortcutNone;
}

void BaseDataProcessing::Process(void*, const void*, const SizeT<int>&, int) const { }
void BaseDataProcessing::Process(void*, const void*, const void*, const SizeT<int>&, int) const { }
void BaseDataProcessing::Process(void*, const void*, const void*, const void*, const SizeT<int>&, int) const { }
void BaseDataProcessing::Process(
    void*, const void*, const void*, const void*, const void*, const SizeT<int>&, int) const
{
}
void BaseDataProcessing::Process(
    void*, const void*, const void*, const void*, const void*, const void*, const SizeT<int>&, int) const
{
}

} // namespace Nuvra::DataStorage
