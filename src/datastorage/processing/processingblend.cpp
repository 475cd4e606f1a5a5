#include "datastorage/processing/processingblend.h"

// The factory; the instances live in processingblend_*.cpp, one file per lower type, so that they
// compile side by side.

namespace Nuvra::DataStorage {
namespace {

// The builder dispatches over four codes: the lower alpha shares the lower colour's type.
template <int R, int X, int X2, int A2> using BlendOf = DataProcessing_blend<R, X, X, X2, A2>;

} // namespace

ProcessingPtr GetDataProcessing_blend(int r, int x1, int a1, int x2, int a2)
{
    if (x1 != a1)
        qFatal("Assert x1 channelType same as a1 channelType\n");
    return tGetDataProcessing4<BlendOf>(r, x1, x2, a2);
}

} // namespace Nuvra::DataStorage
