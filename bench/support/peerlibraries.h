#pragma once

// The peer libraries called in-process, set up alike in every benchmark: libvips, GEGL and
// ImageMagick, each compiled in only when the build found it (NUVRA_BENCH_VIPS, NUVRA_BENCH_GEGL,
// NUVRA_BENCH_MAGICK). Each start function answers whether the peer is there.
//
// - vips: its operation cache off (every call does the work), threads as asked.
// - GEGL: application-license GPL3, so that its GPL-licensed operations (the zoom and circular
//   blurs among them) load; threads as asked.
// - ImageMagick: threads as asked; fastestMagickThreads() finds its fastest count for a job.

#include <functional>

namespace Nuvra::Bench {

// 0 threads: all cores.
bool startVips(int threads);
bool startGegl(int threads);
bool startMagick(int threads);

// Times job at 1, 2, 4 ... all cores and answers the fastest count (ImageMagick's speed falls
// past a point on many cores). 0 when ImageMagick is missing.
int fastestMagickThreads(const std::function<double()>& jobMs);

int allCores();

} // namespace Nuvra::Bench
