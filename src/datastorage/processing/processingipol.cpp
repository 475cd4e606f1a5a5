#include "datastorage/processing/processingipol.h"

// The factories; the instances of both templates live in processingipol3_*.cpp and
// processingipol5_*.cpp, a few files each so that they compile side by side.

namespace Nuvra::DataStorage {

ProcessingPtr GetDataProcessing_ipol3(int r, int a, int b, int m)
{
    return tGetDataProcessing4<DataProcessing_ipol3>(r, a, b, m);
}

ProcessingPtr GetDataProcessing_ipol5(int r, int a, int b, int m)
{
    return tGetDataProcessing4<DataProcessing_ipol5>(r, a, b, m);
}

} // namespace Nuvra::DataStorage
