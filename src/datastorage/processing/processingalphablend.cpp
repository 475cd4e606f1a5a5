#include "datastorage/processing/processingalphablend.h"

// The factory; the instances live in processingalphablend_*.cpp, one file per result type, so
// that they compile side by side.

namespace Nuvra::DataStorage {

ProcessingPtr GetDataProcessing_alpha_blend(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_alpha_blend>(r, a, b);
}

} // namespace Nuvra::DataStorage
