/*
 * Passes bands from a caller to worker threads through one pending slot, guarded by a mutex, a
 * generation count and a count of busy threads. The caller fills the slot only when it is idle and
 * raises the generation; the last thread done signals idle again. A store's exception waits for
 * the next hand or finish, so without a closing finish the last band's failure goes unreported.
 */
#include "formats/jpeg/jpegbandstorer.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/tiledescriptor.h"

#include <algorithm>
#include <utility>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

JpegBandStorer::JpegBandStorer(
    PixelPlane& plane, const PixelFormat& format, unsigned width, unsigned rowBytes, int threads)
    : m_plane(plane)
    , m_format(format)
    , m_width(int(width))
    , m_rowBytes(rowBytes)
{
    const int tilesAcross = (m_width + TileSide - 1) / TileSide;
    const int count = std::clamp(threads, 1, std::max(tilesAcross, 1));
    try {
        for (int k = 0; k < count; ++k)
            m_threads.emplace_back([this, k, count, tilesAcross] {
                // Shares differ by at most one tile column: 10 columns on 4 threads split at 0, 2,
                // 5, 7 and 10.
                run(k * tilesAcross / count * TileSide, std::min(m_width, (k + 1) * tilesAcross / count * TileSide));
            });
    } catch (...) {
        // The destructor does not run when the constructor throws, and destroying a joinable
        // thread would terminate the program.
        stop();
        throw;
    }
}

JpegBandStorer::JpegBandStorer(PixelPlane& plane, Store store)
    : m_plane(plane)
    , m_format()
    , m_width(plane.width())
    , m_rowBytes(0)
    , m_store(std::move(store))
{
    m_threads.emplace_back([this] { run(0, m_width); });
}

JpegBandStorer::~JpegBandStorer()
{
    stop();
}

void JpegBandStorer::hand(std::vector<JSAMPLE>& band, int top, unsigned rows)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitIdle(lock);
    m_pending.swap(band);
    // The buffer swapped back is empty on the first call.
    if (band.size() != m_pending.size())
        band.resize(m_pending.size());
    m_top = top;
    m_rows = rows;
    m_busy = int(m_threads.size());
    ++m_generation;
    lock.unlock();
    m_changed.notify_all();
}

void JpegBandStorer::finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    waitIdle(lock);
}

void JpegBandStorer::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void JpegBandStorer::waitIdle(std::unique_lock<std::mutex>& lock)
{
    m_done.wait(lock, [this] { return m_busy == 0; });
    if (m_failure) {
        std::exception_ptr failure = m_failure;
        // Cleared so that a failure is thrown once; hand then throws before it touches the
        // caller's band.
        m_failure = nullptr;
        std::rethrow_exception(failure);
    }
}

void JpegBandStorer::run(int left, int right)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    unsigned seen = 0;
    for (;;) {
        m_changed.wait(lock, [&] { return m_generation != seen || m_stop; });
        // The generation decides, not m_stop, so a band already handed over is still stored before
        // the thread ends.
        if (m_generation == seen)
            return;
        seen = m_generation;
        // Unlocked, the threads store side by side; the slot stays unchanged until m_busy is back
        // at 0.
        lock.unlock();
        std::exception_ptr failure;
        try {
            if (m_store)
                m_store(m_pending, m_top, m_rows);
            else
                setData(m_plane, RectT<int>(left, m_top, right, m_top + int(m_rows)),
                    m_pending.data() + std::size_t(left) * std::size_t(m_format.pixelSize()), m_rowBytes, m_format);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !m_failure)
            m_failure = failure;
        if (--m_busy == 0)
            m_done.notify_all();
    }
}

} // namespace Nuvra::Document::FileFormat
