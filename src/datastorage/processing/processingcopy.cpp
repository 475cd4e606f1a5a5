/*
 * Maps three run-time type codes to the matching instance of the conditional copy.
 */
#include "datastorage/processing/processingcopy.h"

namespace Nuvra::DataStorage {

ProcessingPtr GetDataProcessing_copy_not_zero(int r, int a, int b)
{
    return tGetDataProcessing<DataProcessing_copy_not_zero>(r, a, b);
}

} // namespace Nuvra::DataStorage
