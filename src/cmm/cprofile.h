#pragma once

#include "datastorage/refcounted.h"

namespace Nuvra::CMM {

// Reference-counted ICC profile. Rasters only hold and pass on references to it and compare
// them by identity.
class cProfile : public RefCounted<MultiThreadedLocks>
{
public:
    cProfile() = default;
    ~cProfile() override = default;
};

} // namespace Nuvra::CMM
