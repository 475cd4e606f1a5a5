/*
 * Turns a stream of rows into whole tile rows and passes them through a small ring of buffers.
 * row() gives out space in the band being filled; moving to another tile row sends that band
 * through handOver(), which writes it on the spot or raises the count that the writer threads
 * follow. Each writer walks the sequence of bands for one colour, and acquire() holds the reader
 * back until the buffer it wants is free. flush() sends the last band, waits, joins the writers
 * and reports a failure.
 */
#include "formats/raw/rawrowband.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/tiles/datachannel.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;

namespace {

constexpr int ColourChannels = 3;
// One index c picks the channel code, the pixel member, the held channel and the writer, so both
// arrays must keep the same order.
constexpr Channel ColourCodes[ColourChannels] = { ChRed, ChGreen, ChBlue };
constexpr unsigned short RawRowBand::Pixel::*ColourMembers[ColourChannels]
    = { &RawRowBand::Pixel::red, &RawRowBand::Pixel::green, &RawRowBand::Pixel::blue };

} // namespace

struct RawRowBand::Shared
{
    struct Band
    {
        std::uint32_t index = 0; // tile row of the plane
        std::uint64_t present = 0; // bit r: row index * Rows + r was given
        int pending = 0; // writers that have still to write it
        std::vector<Pixel> rows;
    };

    // The band's given rows of one colour into the channel, tile by tile; a tile whose 4096 elements
    // the band all gives is written whole, without copying its old contents first.
    static void writeBand(DataChannel& channel, unsigned short Pixel::*member, const Band& band, int stride)
    {
        const int top = int(band.index) * Rows;
        const int height = channel.rect().height();
        const int width = std::min(stride, channel.rect().width());
        if (top >= height || width <= 0)
            return;
        const int rows = std::min(Rows, height - top);
        // A shift by 64 would be undefined, hence the separate full case. Band 2 of a plane 150
        // rows high starts at row 128 and keeps 22 rows, mask (1 << 22) - 1.
        const std::uint64_t inside = rows == Rows ? ~std::uint64_t(0) : (std::uint64_t(1) << rows) - 1;
        const std::uint64_t given = band.present & inside;
        if (given == 0)
            return;
        const bool allRows = given == ~std::uint64_t(0);
        const int firstTile = (top / TileSide) * channel.tilesAcross();
        DataChannel::TileReadWrite tile(&channel, -1, DataChannel::TileReadWrite::FullCheck);
        for (int x0 = 0, t = 0; x0 < width; x0 += TileSide, ++t) {
            const int n = std::min(TileSide, width - x0);
            // A tile may be opened as whole only when the band fills it completely: with 100
            // columns the first tile can qualify, while the second gets 36 and must keep its other
            // elements.
            const bool whole = allRows && n == TileSide;
            tile.switchTo(
                firstTile + t, whole ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::PartOfTile);
            auto* elements = static_cast<unsigned short*>(tile.data());
            if (!elements)
                continue;
            for (int r = 0; r < rows; ++r) {
                if (!(given >> r & 1u))
                    continue;
                const Pixel* from = band.rows.data() + std::size_t(r) * std::size_t(stride) + std::size_t(x0);
                unsigned short* to = elements + std::size_t(r) * TileSide;
                for (int x = 0; x < n; ++x)
                    to[x] = from[x].*member;
            }
        }
    }

    PixelPlane* plane = nullptr;
    int width = 0;
    // The colour channels of the plane, held while bands are written into them.
    DataChannelPtr channels[ColourChannels];
    Band bands[Buffers];
    Band* filling = nullptr;
    bool threaded = false;

    // Between the reader and the writers, under lock. Band s of the sequence lies in
    // bands[s % Buffers].
    std::mutex lock;
    std::condition_variable changed;
    // Running counts, not buffer numbers: handed 4 with written 4, 3, 4 means that green still has
    // band 3 to write, which lies in bands[0].
    std::uint64_t handed = 0; // bands handed over
    std::uint64_t written[ColourChannels] = {}; // bands each writer has finished
    std::exception_ptr failure;
    bool stop = false; // the writers end once they have written what was handed over
    bool abandon = false; // the writers end at once
    std::vector<std::thread> writers;

    // Joins first, since the threads use these members and destroying a joinable std::thread ends
    // the program.
    ~Shared() { end(true); }

    void start(PixelPlane& target, int w)
    {
        end(true);
        plane = &target;
        width = w;
        threaded = resolveThreads(0) > 1;
        failure = nullptr;
        handed = 0;
        std::fill(std::begin(written), std::end(written), 0);
        filling = nullptr;
        // Abandoned bands may not have been counted down, and acquire() would wait on them for
        // ever.
        for (Band& band : bands)
            band.pending = 0;
    }

    // Stops the writers (after what was handed over, or at once) and lets the channels go.
    void end(bool dropQueued) noexcept
    {
        {
            // Set under the lock, so that a writer about to sleep cannot miss the wake-up.
            std::lock_guard<std::mutex> guard(lock);
            stop = true;
            abandon = abandon || dropQueued;
        }
        changed.notify_all();
        for (std::thread& t : writers)
            t.join();
        writers.clear();
        stop = false;
        abandon = false;
        for (DataChannelPtr& channel : channels)
            channel = DataChannelPtr();
    }

    void takeChannels()
    {
        for (int c = 0; c < ColourChannels; ++c) {
            if (channels[c])
                continue;
            channels[c] = DataChannelPtr(plane->channelReadWrite(ColourCodes[c]));
            if (channels[c] && channels[c]->channelType() != TypeU16)
                qFatal("RawRowBand: the plane's colour channels are not 16-bit");
        }
    }

    void rethrowFailure()
    {
        // The failure stays set until the next start(), so later hand-overs and flushes throw it
        // again. Callers hold the lock or have joined the writers.
        if (failure)
            std::rethrow_exception(failure);
    }

    Band* acquire(std::uint32_t index)
    {
        Band* band = &bands[handed % Buffers];
        {
            std::unique_lock<std::mutex> guard(lock);
            // With threads, the fourth band goes into bands[0] and waits until all three colours
            // of the first are written. Without them pending stays 0 and handed does not move, so
            // bands[0] serves every time.
            changed.wait(guard, [&] { return band->pending == 0 || failure; });
            rethrowFailure();
        }
        const std::size_t size = std::size_t(width) * Rows;
        if (band->rows.size() != size)
            band->rows.assign(size, Pixel());
        band->index = index;
        // Old pixels may remain in rows; the empty mask keeps them from being written.
        band->present = 0;
        return band;
    }

    void handOver()
    {
        Band* band = std::exchange(filling, nullptr);
        if (band->present == 0)
            return;
        takeChannels();
        if (!threaded) {
            for (int c = 0; c < ColourChannels; ++c)
                if (channels[c])
                    writeBand(*channels[c], ColourMembers[c], *band, width);
            return;
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            rethrowFailure();
            band->pending = ColourChannels;
            ++handed;
        }
        changed.notify_all();
        // The threads start after the channels are taken, because writerLoop() reads them without
        // the lock.
        if (writers.empty())
            for (int c = 0; c < ColourChannels; ++c)
                writers.emplace_back([this, c] { writerLoop(c); });
    }

    void writerLoop(int c) noexcept
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [&] { return abandon || written[c] < handed || stop; });
            // A stop alone does not end the loop while bands are queued; a failure does, in
            // whichever writer it arose.
            if (abandon || failure || written[c] == handed)
                return;
            Band& band = bands[written[c] % Buffers];
            // The band can be read unlocked: its pending is not yet 0, so the reader leaves it
            // alone.
            guard.unlock();
            std::exception_ptr failed;
            // An exception leaving this noexcept thread function would end the program, so it is
            // carried over to the reader.
            try {
                if (channels[c])
                    writeBand(*channels[c], ColourMembers[c], band, width);
            } catch (...) {
                failed = std::current_exception();
            }
            guard.lock();
            if (failed && !failure)
                failure = failed;
            ++written[c];
            --band.pending;
            changed.notify_all();
        }
    }

    void flush()
    {
        if (filling)
            handOver();
        if (threaded && !writers.empty()) {
            {
                std::unique_lock<std::mutex> guard(lock);
                // After a failure the counts may never meet, so it ends the wait too.
                changed.wait(guard, [&] {
                    return failure || std::all_of(std::begin(written), std::end(written), [&](std::uint64_t n) {
                        return n == handed;
                    });
                });
            }
            // All counts agree after a successful flush, so more rows may follow without another
            // begin(); new writers start with the next band.
            end(false);
        }
        for (DataChannelPtr& channel : channels)
            channel = DataChannelPtr();
        rethrowFailure();
    }
};

RawRowBand::RawRowBand()
    : m_shared(std::make_unique<Shared>())
{
}

RawRowBand::~RawRowBand() = default;

void RawRowBand::begin(PixelPlane& plane, std::uint32_t width)
{
    m_shared->start(plane, int(width));
}

RawRowBand::Pixel* RawRowBand::row(std::uint32_t y)
{
    Shared& s = *m_shared;
    const std::uint32_t index = y / Rows;
    if (s.filling && s.filling->index != index)
        s.handOver();
    if (!s.filling)
        s.filling = s.acquire(index);
    // Row 130 belongs to band 2 and sets bit 2. The bit is set before the caller has filled the
    // row.
    const unsigned r = y % Rows;
    s.filling->present |= std::uint64_t(1) << r;
    return s.filling->rows.data() + std::size_t(r) * std::size_t(s.width);
}

void RawRowBand::flush()
{
    m_shared->flush();
}

} // namespace Nuvra::Document::FileFormat
