/*
 * Selects the A x (1 - B) instance from run-time type codes.
 */
#include "datastorage/processing/processingmul.h"

namespace Nuvra::DataStorage {

ProcessingPtr GetDataProcessing_invert_mul(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_invert_mul>(r, a, b);
}

} // namespace Nuvra::DataStorage
