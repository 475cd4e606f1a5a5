/*
 * Switches a blend kernel's inversion when only its engine base type is known.
 */
#include "datastorage/blend/combinerkernel.h"

namespace Nuvra::DataStorage {

void SetCombinerInverted(BaseDataProcessing& kernel, bool inverted)
{
    // The pointer cast yields null on a mismatch; a reference cast would throw.
    auto* combiner = dynamic_cast<CombinerKernelBase*>(&kernel);
    if (!combiner)
        qFatal("SetCombinerInverted: the operation is no blend kernel\n");
    else
        combiner->setInverted(inverted);
}

} // namespace Nuvra::DataStorage
