#pragma once

// Stores decoded bands of interleaved 8-bit rows into a plane on threads of their own, so that the
// copy into the tiles and the first touches of their memory run beside the decode of the next
// band. One band is stored while the next is decoded; the bands are stored in order, each before
// the decoder hands over another. Each thread stores the same columns of every band, whole tiles
// wide, so that no two write one tile.

#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/pixelplane.h"

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Nuvra::Document::FileFormat {

class JpegBandStorer
{
public:
    // Starts up to `threads` threads (one per column of tiles at most); throws std::system_error,
    // with none left running, when one cannot be started.
    JpegBandStorer(DataStorage::PixelPlane& plane, const DataStorage::PixelFormat& format, unsigned width,
        unsigned rowBytes, int threads);
    // What one thread does with each band instead: the band's bytes, its top row and its rows.
    using Store = std::function<void(const std::vector<JSAMPLE>& band, int top, unsigned rows)>;
    JpegBandStorer(DataStorage::PixelPlane& plane, Store store);
    ~JpegBandStorer();
    JpegBandStorer(const JpegBandStorer&) = delete;
    JpegBandStorer& operator=(const JpegBandStorer&) = delete;

    // Takes the band's rows (rows `top` on, `rows` of them) for storing and gives back a buffer of
    // the same size for the next band; first waits for the band before, and rethrows what its
    // store threw.
    void hand(std::vector<JSAMPLE>& band, int top, unsigned rows);
    // Waits until every band handed over is stored; rethrows what a store threw.
    void finish();

private:
    void stop();
    void waitIdle(std::unique_lock<std::mutex>& lock);
    // Stores columns left to right of every band handed over.
    void run(int left, int right);

    DataStorage::PixelPlane& m_plane;
    const DataStorage::PixelFormat m_format;
    const int m_width;
    const unsigned m_rowBytes;
    const Store m_store;
    std::mutex m_mutex;
    std::condition_variable m_changed; // a band handed over, or the end
    std::condition_variable m_done; // every thread stored the band
    std::vector<JSAMPLE> m_pending;
    int m_top = 0;
    unsigned m_rows = 0;
    unsigned m_generation = 0;
    int m_busy = 0; // threads still storing the band handed over
    bool m_stop = false;
    std::exception_ptr m_failure;
    // Started in the constructor's body, once every member they read is made.
    std::vector<std::thread> m_threads;
};

} // namespace Nuvra::Document::FileFormat
