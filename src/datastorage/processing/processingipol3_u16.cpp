#include "datastorage/processing/processingipol3impl.h"

// The 27 ipol3 instances whose argument A is 16-bit: split by A, so that the kernels over
// (A, B, M) are each compiled once.

namespace Nuvra::DataStorage {

#define NUVRA_IPOL3_DEFINE(R, B, M) template class DataProcessing_ipol3<R, TypeU16, B, M>;
NUVRA_ENGINE_TUPLES3(NUVRA_IPOL3_DEFINE)
#undef NUVRA_IPOL3_DEFINE

} // namespace Nuvra::DataStorage
