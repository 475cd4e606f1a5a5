// Saving JPEG files: one 8-bit Gray, RGB or CMYK plane (wider elements are reduced on the way)
// as a baseline stream with its metadata markers and always an ICC profile.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/fileformaterror.h"
#include "formats/jpeg/fileformatjpeg.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "formats/jpeg/jpegblocks.h"
#include "formats/jpeg/jpegfilestruct.h"
#include "formats/metadatatreeconvert.h"
#include "formats/progresshelper.h"
#include "formats/savefacts.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

ColorSpace spaceOfCode(int code)
{
    return code == FileSaveOptionsJpeg::ColorCodeGray ? CsGray
        : code == FileSaveOptionsJpeg::ColorCodeCMYK  ? CsCMYK
                                                      : CsRGB;
}

// A JFIF density: the resolution cut to a whole number within the field's 16 bits.
UINT16 densityOf(double resolution)
{
    if (!(resolution > 0))
        return 0;
    return static_cast<UINT16>(std::min(std::floor(resolution), 65535.0));
}

PContainerNode thumbnailDirectory(const PixelPlane& plane)
{
    PContainerNode ifd1("IFD1");
    ifd1.AddNode(PDataNode("Orientation", 1u));
    ifd1.AddNode(PDataNode("XResolution", 72.0));
    ifd1.AddNode(PDataNode("YResolution", 72.0));
    ifd1.AddNode(PDataNode("ResolutionUnit", 2u));
    ifd1.AddNode(PDataNode("Compression", 6u));
    ifd1.AddNode(PDataNode("JPEGInterchangeFormatArray", JpegFileStruct::MakeThumbnail(plane)));
    return ifd1;
}

// The EXIF, XMP and IPTC markers. Blocks too large for one marker are left out with a warning.
void writeMetadataMarkers(JpegFileStruct& jpeg, const FileSaveOptionsJpeg& options, const SaveFacts& facts, bool exifOn)
{
    const PContainerNode ifd0 = FirstExifDirectory(facts);
    if (exifOn) {
        const ProfilePtr& profile = options.data.profile();
        const bool sRGB = profile ? DescribesSRGB(profile) : options.colorCode == FileSaveOptionsJpeg::ColorCodeRGB;
        ifd0.AddNode(ExifDirectory(options.metadata, facts, options.data.width(), options.data.height(), sRGB));
        PContainerNode gps("GPS");
        MetaDataSectionToNodeContainer(gps, options.metadata->GetSection("GPS"));
        ifd0.AddNode(gps);
    }
    if (!jpeg.WriteExif(ifd0, thumbnailDirectory(options.data)))
        qWarning("FileFormatJpeg::Save() : the EXIF block does not fit in one JPEG marker and is left out\n");
    if (!exifOn)
        return;
    if (!jpeg.WriteXMP(options.metadata))
        qWarning("FileFormatJpeg::Save() : the XMP packet does not fit in one JPEG marker and is left out\n");
    jpeg.WriteIPTC(options.metadata);
}

QByteArray profileBytes(const FileSaveOptionsJpeg& options, ColorSpace space, bool profileOn)
{
    ProfilePtr profile = options.data.profile();
    if (!profile || !profileOn)
        profile = FileFormatBase::StandardProfile(space);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (!profile || !profile->Save(buffer))
        return QByteArray();
    return buffer.data();
}

// Rows are read out of the plane a band of one tile row at a time, so that each tile is opened
// once per band instead of once per row. A helper thread converts the next band while the library
// compresses the current one; the bytes are the same as converting in turn.
class BandFeeder
{
public:
    BandFeeder(const PixelPlane& plane, ColorSpace space, std::size_t rowBytes, unsigned bandRows, unsigned height)
        : m_plane(plane)
        , m_space(space)
        , m_format(ChannelSet::standardChannels(space, false), TypeU8)
        , m_rowBytes(rowBytes)
        , m_bandRows(bandRows)
        , m_height(height)
    {
        for (std::vector<JSAMPLE>& slot : m_slots)
            slot.resize(rowBytes * bandRows);
        if (height > bandRows)
            m_helper = std::thread([this] { produce(); });
    }

    ~BandFeeder()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_helper.joinable())
            m_helper.join();
    }

    BandFeeder(const BandFeeder&) = delete;
    BandFeeder& operator=(const BandFeeder&) = delete;

    // The band that starts at row `top` (a multiple of the band height), converted.
    JSAMPLE* band(unsigned top)
    {
        const unsigned index = top / m_bandRows;
        std::vector<JSAMPLE>& slot = m_slots[index % SlotCount];
        if (!m_helper.joinable()) {
            convert(top, slot.data());
            return slot.data();
        }
        std::unique_lock<std::mutex> lock(m_lock);
        // The band before this one is compressed: its slot may be refilled.
        m_consumed = index;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_produced > index || m_failure; });
        if (m_failure)
            std::rethrow_exception(m_failure);
        return slot.data();
    }

private:
    static constexpr unsigned SlotCount = 2;

    void convert(unsigned top, JSAMPLE* out) const
    {
        const unsigned count = std::min(m_bandRows, m_height - top);
        getData(m_plane, RectT<int>(0, int(top), m_plane.width(), int(top + count)), out,
            static_cast<unsigned>(m_rowBytes), m_format);
        if (m_space == CsCMYK) {
            for (JSAMPLE* v = out; v != out + count * m_rowBytes; ++v)
                *v = static_cast<JSAMPLE>(255 - *v);
        }
    }

    void produce()
    {
        for (unsigned index = 0; index * m_bandRows < m_height; ++index) {
            {
                std::unique_lock<std::mutex> lock(m_lock);
                // A slot is free once the band SlotCount before it has been compressed.
                m_changed.wait(lock, [&] { return m_stop || index < m_consumed + SlotCount; });
                if (m_stop)
                    return;
            }
            try {
                convert(index * m_bandRows, m_slots[index % SlotCount].data());
            } catch (...) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_failure = std::current_exception();
                m_changed.notify_all();
                return;
            }
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_produced = index + 1;
            }
            m_changed.notify_all();
        }
    }

    const PixelPlane& m_plane;
    const ColorSpace m_space;
    const PixelFormat m_format;
    const std::size_t m_rowBytes;
    const unsigned m_bandRows;
    const unsigned m_height;
    std::vector<JSAMPLE> m_slots[SlotCount];
    std::thread m_helper;

    std::mutex m_lock; // guards everything below
    std::condition_variable m_changed;
    unsigned m_produced = 0; // bands converted
    unsigned m_consumed = 0; // bands before this index are compressed
    std::exception_ptr m_failure;
    bool m_stop = false;
};

void writeRows(JpegFileStruct& jpeg, const PixelPlane& plane, ColorSpace space, ProgressData* progress)
{
    jpeg_compress_struct* c = jpeg.compress();
    const ProgressHelper helper(progress);
    helper.setEstimate(static_cast<int>(c->image_height));
    const std::size_t rowBytes
        = static_cast<std::size_t>(c->image_width) * static_cast<std::size_t>(c->input_components);
    const unsigned bandRows = std::min<unsigned>(TileSide, c->image_height);
    BandFeeder feeder(plane, space, rowBytes, bandRows, c->image_height);
    std::vector<JSAMPROW> rows(bandRows);
    while (c->next_scanline < c->image_height) {
        const unsigned top = c->next_scanline;
        const unsigned count = std::min(bandRows, c->image_height - c->next_scanline);
        JSAMPLE* band = feeder.band(top);
        for (unsigned i = 0; i < count; ++i)
            rows[i] = band + i * rowBytes;
        for (unsigned i = 0; i < count;) {
            const unsigned written = jpeg.WriteScanlines(rows.data() + i, count - i);
            if (written == 0)
                throw FileFormatError::translated(WriteErrorText);
            for (unsigned k = 0; k < written; ++k)
                helper.NextStep();
            i += written;
        }
    }
}

} // namespace

bool FileFormatJpeg::write(const FileSaveOptionsJpeg& options, ProgressData* progress) const
{
    const int code = options.colorCode;
    if (code != FileSaveOptionsJpeg::ColorCodeGray && code != FileSaveOptionsJpeg::ColorCodeRGB
        && code != FileSaveOptionsJpeg::ColorCodeCMYK) {
        qCritical("FileFormatJpeg::Save() : Unsupported color space\n");
        SetLastError(Translate(JpegFileStruct::UnsupportedColorSpaceText));
        return false;
    }
    const PixelPlane& plane = options.data;
    if (plane.width() < 1 || plane.height() < 1 || unsigned(plane.width()) > MaxSide
        || unsigned(plane.height()) > MaxSide) {
        SetLastError(Translate("The image size cannot be stored in a JPEG file."));
        return false;
    }
    const auto on
        = [&](eBaseCaps bit) { return options.presentFeatures.testFlag(bit) && options.usedFeatures.testFlag(bit); };
    const ColorSpace space = spaceOfCode(code);
    JpegFileStruct jpeg(options.targetDevice);
    jpeg_compress_struct* c = jpeg.compress();
    c->image_width = static_cast<JDIMENSION>(plane.width());
    c->image_height = static_cast<JDIMENSION>(plane.height());
    c->in_color_space = static_cast<J_COLOR_SPACE>(code);
    c->input_components = space == CsGray ? 1 : space == CsCMYK ? 4 : 3;
    jpeg.SetDefaults();
    c->optimize_coding = TRUE;
    jpeg.SetQuality(static_cast<int>(std::min(options.quality, FileSaveOptionsJpeg::MaxQuality)));
    c->write_Adobe_marker = TRUE;

    const SaveFacts facts = CollectSaveFacts(options.metadata);
    c->density_unit = facts.unit == 2 ? 1 : 2;
    c->X_density = densityOf(facts.xResolution);
    c->Y_density = densityOf(facts.yResolution);
    // The blocks and their optimal tables are made on several threads, the library writing only
    // the scan; settings they do not reproduce go through rows.
    const bool blocks = JpegBlocks::Reproducible(*c);
    std::vector<JBLOCKARRAY> blockRows;
    if (blocks) {
        c->optimize_coding = FALSE;
        blockRows = jpeg.StartBlocks();
    } else {
        jpeg.StartCompress(1);
    }
    if (options.metadata)
        writeMetadataMarkers(jpeg, options, facts, on(CapExif));
    const QByteArray icc = profileBytes(options, space, on(CapProfile));
    jpeg.WriteProfile(reinterpret_cast<const unsigned char*>(icc.constData()), static_cast<unsigned>(icc.size()));
    if (blocks) {
        const std::vector<std::uint64_t> bandBits
            = JpegBlocks::FillBlocks(jpeg, blockRows, plane, space, ProgressHelper(progress));
        JpegBlocks::WriteScan(jpeg, blockRows, bandBits);
    } else {
        writeRows(jpeg, plane, space, progress);
        jpeg.FinishCompress();
    }
    return true;
}

} // namespace Nuvra::Document::FileFormat
