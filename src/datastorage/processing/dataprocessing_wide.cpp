/*
 * Forwards the four- and five-argument calls to the runDriver template, whose instances for those
 * counts are compiled here.
 */
#include "datastorage/processing/tiledriver.h"

namespace Nuvra::DataStorage {

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    const DataProcessingArgument& a2, const DataProcessingArgument& a3, const DataProcessingArgument& a4,
    BaseProgressData* progress)
{
    DriverDetail::runDriver<4>(op, result, { &a1, &a2, &a3, &a4 }, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
    const DataProcessingArgument& a2, const DataProcessingArgument& a3, const DataProcessingArgument& a4,
    const DataProcessingArgument& a5, BaseProgressData* progress)
{
    // The count given to runDriver equals the number of addresses listed, and they keep the
    // parameters' order, a1 first.
    DriverDetail::runDriver<5>(op, result, { &a1, &a2, &a3, &a4, &a5 }, progress);
}

} // namespace Nuvra::DataStorage
