#pragma once

// The texture uploads' scratch buffers: four process-wide slots whose buffers are reused between
// uploads rather than allocated for each one. A request takes the first free slot large enough,
// else replaces the smallest free buffer. When all four are taken (a nesting the uploads never
// reach), a temporary buffer is handed out and the case logged, rather than ending the process.
//
// GUI thread only; only the pool's creation is made safe against a race.

#include <cstddef>
#include <cstdint>

namespace Nuvra::GPU {

inline constexpr int GrowHeapSlots = 4;

unsigned char* LockTmpBuffer(std::size_t bytes);
// Returns a buffer; a pointer that no slot and no temporary buffer holds is fatal.
void UnlockTmpBuffer(unsigned char* buffer);

// Inspection for tests: capacity and lock state of a slot; number of temporary buffers out.
std::uint64_t GrowHeapCapacity(int slot);
bool GrowHeapLocked(int slot);
int GrowHeapTemporaryCount();

} // namespace Nuvra::GPU
