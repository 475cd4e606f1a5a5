#include "datastorage/blend/hardlight.h"

// The factory; the instances live in hardlight_*.cpp, one file per lower type.

namespace Nuvra::DataStorage {
namespace {

template <int R, int X, int X2, int A2> using HardLightOf = DataProcessing_hard_light<R, X, X, X2, A2>;

} // namespace

ProcessingPtr GetDataProcessing_hard_light(int r, int x1, int a1, int x2, int a2)
{
    return makeCombinerKernel<HardLightOf>(r, x1, a1, x2, a2);
}

} // namespace Nuvra::DataStorage
