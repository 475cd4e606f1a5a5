#include "datastorage/blend/softlight.h"

// The factory; the instances live in softlight_*.cpp, one file per lower type.

namespace Nuvra::DataStorage {
namespace {

template <int R, int X, int X2, int A2> using SoftLightOf = DataProcessing_soft_light<R, X, X, X2, A2>;

} // namespace

ProcessingPtr GetDataProcessing_soft_light(int r, int x1, int a1, int x2, int a2)
{
    return makeCombinerKernel<SoftLightOf>(r, x1, a1, x2, a2);
}

} // namespace Nuvra::DataStorage
