#include "datastorage/blend/subtract.h"

// The factory; the instances live in subtract_*.cpp, one file per lower type.

namespace Nuvra::DataStorage {
namespace {

template <int R, int X, int X2, int A2> using SubtractOf = DataProcessing_subtract<R, X, X, X2, A2>;

} // namespace

ProcessingPtr GetDataProcessing_subtract(int r, int x1, int a1, int x2, int a2)
{
    return makeCombinerKernel<SubtractOf>(r, x1, a1, x2, a2);
}

} // namespace Nuvra::DataStorage
