#pragma once

// Blocks of a file prepared on several threads and written in file order from the calling thread.
//
// prepare(job, slot, worker) fills result slot `slot` for job `job`; write(job, slot) takes it, in
// job order, always on the calling thread (the device is used by one thread). At most `slotCount` jobs
// are prepared and not yet written, so memory stays at that many results whatever the file size.
// The calling thread is worker 0 and prepares a job itself whenever the next one to write has not
// been taken by another thread, so the queue progresses with no other thread at all; each other
// worker number is used by one thread at a time. The first exception of prepare or write stops the
// other workers after their current job and is rethrown once all have finished, so nothing the
// callbacks use is touched after the call returns.

#include <functional>

namespace Nuvra::Document::FileFormat::TiffBlockQueue {

using Prepare = std::function<void(int job, int slot, int worker)>;
using Write = std::function<void(int job, int slot)>;

// Runs jobs 0..jobs-1 on `workers` threads (the calling thread among them, at least one) with
// `slotCount` result slots (at least `workers`).
void run(int jobs, int workers, int slotCount, const Prepare& prepare, const Write& write);

} // namespace Nuvra::Document::FileFormat::TiffBlockQueue
