#pragma once

// What stands between a pyramid's tiles and the bytes of a texture grid: which texture format can
// show the source, whether a colour transform to the display profile is needed, and when it is, a
// converted copy of the pyramid refreshed only where the source changed, so that repaints and
// other views never convert the same pixels again. Entries are shared through a process-wide
// registry by every grid that shows the same pyramid with the same channels. CMYK channels shown
// as grey are inverted, so that ink shows dark.
//
// GUI thread only, but for ReadData.

#include "base/refcounted.h"
#include "base/region.h"
#include "base/smartptr.h"
#include "cmm/converters/cmmformat.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/datapalette.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/pyramid/processingpyramid.h"
#include "gpu/texture2d.h"

#include <functional>
#include <memory>
#include <vector>

namespace Nuvra::DataStorage {
class BackgroundReduction;
class DataPyramid;
class PyramidLevel;
} // namespace Nuvra::DataStorage

namespace Nuvra::GPU {

// Reading modes of an entry.
enum eTextureSourceMode : int { SourceDirect = 0, SourceConverted = 1, SourcePalette = 2 };

// Pixels converted and filled per run of the converted copy's refresh.
inline constexpr int SourceRunPixels = 4096;
inline constexpr int SourceTileSide = 64;
// Coarser-level tiles from which a read's reduction runs on a thread of its own rather than in
// the paint: below, about 4 megapixels read, it costs less than a frame on one core, and a frame
// that waits for no report.
inline constexpr long long SourceBackgroundTiles = 256;

struct sTextureCacheEntry : public RefCounted<MultiThreadedLocks>
{
    using ProfilePtr = SmartPtr<CMM::cProfile>;

    sTextureCacheEntry(
        const DataStorage::DataPyramid* pyramid, const DataStorage::ChannelSet& channels, const ProfilePtr& display);
    ~sTextureCacheEntry();

    // Decides texture format, layout, transform and mode for the channels and display profile.
    void InitData(int change, const DataStorage::ChannelSet& channels, const ProfilePtr& display);
    // Writes the level's rectangle into dst in `layout`, rows pitch bytes apart; false for format 8.
    bool GetData(int level, const RectT<int>& rect, void* dst, unsigned pitch);
    // GetData in two steps. PrepareRead brings what the read needs up to date (the palette, the
    // converted copy) and answers how to read, ReadNothing where GetData would fail; ReadData then
    // only reads, so that several threads may read prepared rectangles at once.
    enum eReadPath : int {
        ReadNothing = 0,
        ReadOwnPalette,
        ReadConverted,
        ReadSourcePalette,
        ReadChannels,
        ReadLayout
    };
    int PrepareRead(int level, const RectT<int>& rect);
    void ReadData(int path, int level, const RectT<int>& rect, void* dst, unsigned pitch) const;
    // Converts the stale part of the region into the level's converted copy ahead of the reads,
    // a band of tiles at a time on several threads, so that the reads that follow only copy.
    // Nothing to do unless the entry converts. With onReduced, a large reduction of coarser
    // levels runs on a thread of its own instead: the answer is the part of the region it still
    // holds back (read nothing there yet), and onReduced is called on that thread when it ends
    // (owner names the caller: its later call replaces its earlier one). Without, nothing is.
    Nuvra::Detail::tRegion<int> PrepareData(int level, const Nuvra::Detail::tRegion<int>& region,
        const void* owner = nullptr, const std::function<void()>& onReduced = {});
    // Marks the converted copy stale over the source's changed region once per change number.
    void SourcePartialDirty(int change);

    const DataStorage::DataPyramid* pyramid = nullptr;
    DataStorage::ChannelSet channels;
    eTexFormat textureFormat = TexNone;
    DataStorage::PixelFormat layout;
    unsigned inputCode = 0;
    unsigned outputCode = 0;
    CMM::cXForm::ptr_t xform;
    CMM::cProcessing::ptr_t converter;
    DataStorage::PixelFormat readFormat;
    DataStorage::PixelFormat convertedFormat;
    int mode = SourceDirect;
    int changeNumber = 0;
    DataStorage::PyramidPP converted;
    DataStorage::DataPalette palette;
    bool paletteDirty = false;
    bool maskColors = false;
    DataStorage::ChannelSet hidden; // colour channels of the source not asked for
    std::vector<unsigned char> neutralPixel; // one readFormat pixel that hidden channels read as

    // The part of the level that reductions still running hold back.
    Nuvra::Detail::tRegion<int> ReducingRegion(int level) const;

    // The tiles from which a reduction runs on a thread of its own.
    long long backgroundTiles = SourceBackgroundTiles;
    // Reductions running on their own threads, taken over by the next PrepareData once ended.
    std::vector<std::shared_ptr<DataStorage::BackgroundReduction>> reductions;

    // Inspection for tests: pixels the converter has been run over, tiles filled as one pixel.
    long long convertedPixels = 0;
    long long uniformTiles = 0;

private:
    // Takes the ended reductions over; the part of the region the running ones hold back.
    Nuvra::Detail::tRegion<int> heldBack(int level, const Nuvra::Detail::tRegion<int>& region, const void* owner,
        const std::function<void()>& onReduced);
    void chooseFormat(const DataStorage::PixelFormat& source, const DataStorage::ChannelSet& colours);
    void setUnsupported();
    bool readConverted(const DataStorage::PyramidLevel& source, int level, const RectT<int>& rect);
    // Converts the rectangles into the plane; adds the pixels converted and the tiles filled as
    // one pixel to the counts.
    void convertInto(const DataStorage::PyramidLevel& source, DataStorage::PixelPlane& plane,
        const std::vector<RectT<int>>& rects, long long& pixels, long long& uniform) const;
    void refreshPiece(const DataStorage::PyramidLevel& source, DataStorage::PixelPlane& plane, const RectT<int>& piece,
        long long& pixels, long long& uniform) const;
    void fillNeutral(unsigned char* buffer, int pixels) const;
    void setLabNeutral(const DataStorage::PixelFormat& source);
    void readPalette(bool convert, bool mask);
    void readChannels(
        const DataStorage::PyramidLevel& source, const RectT<int>& rect, unsigned char* dst, unsigned pitch) const;
};

// The texture converter of a transform (8-bit BGR, or BGRA with an extra channel), or null.
CMM::cProcessing::ptr_t GetXFormForTextures(const CMM::cXForm* transform);

// The registry of entries, in order of registration.
std::vector<SmartPtr<sTextureCacheEntry>>& TextureCacheRegistry();

// 8-bit grey of a CMYK element of the type (ink dark): 255 - v for 8-bit, (65535 - v + 127) / 257
// for 16-bit, (1 - v) x 255 rounded for float and double (clamped to 0..1 first, NaN as 0).
unsigned char InvertedInkToGrey(const void* element, DataStorage::ChannelType type);

} // namespace Nuvra::GPU
