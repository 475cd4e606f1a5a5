#pragma once

// lcms2, the independent oracle of the colour tests. It defines a macro with the name of our own
// table sampler flag; without it here, a test file compiled in one batch with another that uses
// the flag would see the macro.
#include <lcms2.h>

#undef SAMPLER_INSPECT
