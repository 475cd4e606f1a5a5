#include "datastorage/blend/divide.h"

// The factory; the instances live in divide_*.cpp, one file per lower type.

namespace Nuvra::DataStorage {
namespace {

template <int R, int X, int X2, int A2> using DivideOf = DataProcessing_divide<R, X, X, X2, A2>;

} // namespace

ProcessingPtr GetDataProcessing_divide(int r, int x1, int a1, int x2, int a2)
{
    return makeCombinerKernel<DivideOf>(r, x1, a1, x2, a2);
}

} // namespace Nuvra::DataStorage
