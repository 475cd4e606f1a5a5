#include "datastorage/processing/processingmul.h"

// Each factory builds its 27 classes; the inverse multiply's are in processingmul_invert.cpp so
// that the two compile side by side.

namespace Nuvra::DataStorage {

ProcessingPtr GetDataProcessing_mul(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_mul>(r, a, b);
}

} // namespace Nuvra::DataStorage
