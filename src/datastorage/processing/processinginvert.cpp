/*
 * Selects inversion and dissolve instances by run-time type codes, seeding the dissolve.
 */
#include "datastorage/processing/processinginvert.h"

namespace Nuvra::DataStorage {

ProcessingPtr GetDataProcessing_invert(int r, int a)
{
    return tGetDataProcessing<DataProcessing_invert>(r, a);
}

ProcessingPtr GetDataProcessing_alpha_dissolve(int r, int a, int seed)
{
    ProcessingPtr result = tGetDataProcessing<DataProcessing_alpha_dissolve>(r, a);
    // The seed setter sits in a non-template base, so one cast serves every type pair.
    if (result && seed != 0)
        dynamic_cast<DataProcessing_alpha_dissolve_base&>(*result).setSeed(seed);
    return result;
}

} // namespace Nuvra::DataStorage
