#pragma once

// The peer libraries called in-process, set up alike in every benchmark: libvips, GEGL and
// ImageMagick, each compiled in only when the build found it (NUVRA_BENCH_VIPS, NUVRA_BENCH_GEGL,
// NUVRA_BENCH_MAGICK). Each start function answers whether the peer is there.
//
// - vips: its operation cache off (every call does the work), threads as asked.
// - GEGL: application-license GPL3, so that its GPL-licensed operations (the zoom and circular
//   blurs among them) load; threads as asked.
// - ImageMagick: threads as asked; fastestMagickThreads() finds its fastest count for a job.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace benchmark {
class State;
}

namespace Nuvra::Bench {

// 0 threads: all cores.
bool startVips(int threads);
bool startGegl(int threads);
bool startMagick(int threads);

// Times job at 1, 2, 4 ... all cores and answers the fastest count (ImageMagick's speed falls
// past a point on many cores). 0 when ImageMagick is missing.
int fastestMagickThreads(const std::function<double()>& jobMs);

int allCores();

// Whether GEGL was found at build time and has the operation (a module that did not load would
// pass the pixels through unchanged).
bool geglHas(const char* operation);
// Runs the GEGL operation over 8-bit RGB pixels in memory (rows `width` pixels apart) into out,
// with its graph built in-process: buffer source, the operation, buffer sink. `configure` sets
// the operation node's properties (it receives the GeglNode*). Milliseconds of wall time; 0
// when GEGL lacks the operation.
// `format` names the pixels' babl format (8-bit RGB unless given; "R'G'B'A u8" for RGBA).
double geglRunMs(const char* operation, const std::uint8_t* rgb, int width, int height, std::uint8_t* out,
    const std::function<void(void* node)>& configure = {}, const char* format = "R'G'B' u8");

// Reports a peer beside ours: its time and the ratio (peer time over ours: above 1 ours is faster)
// as the named counters; for a peer that is not there (or ran nothing) no counters, so that no 0
// reads as a ratio, and the answer is "<peer> not installed" for the row's label (else empty).
std::string reportPeer(benchmark::State& state, const std::string& peer, bool present, const std::string& timeCounter,
    double peerMs, const std::string& ratioCounter, double oursMs);
// The row's label: the non-empty notes, comma-separated.
void setNotes(benchmark::State& state, std::initializer_list<std::string> notes);

} // namespace Nuvra::Bench
