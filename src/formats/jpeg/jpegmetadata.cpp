// The metadata a JPEG stream carries, read side: the collected markers into the metadata tree and
// the image facts, the colour profile, the image information and the EXIF thumbnail.

#include "formats/jpeg/jpegfilestruct.h"

#include "cmm/profile/cprofile.h"
#include "formats/tiff/tagnames.h"
#include "formats/tiff/tagsfilestruct.h"
#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// A tag's text: stored bytes up to the first zero, in the system's 8-bit encoding.
QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return LocalText(value.toByteArray()).trimmed();
    return value.toString().trimmed();
}

// Both sides at least as wide as high, or both at least as high as wide.
bool sameOrientationClass(double w1, double h1, double w2, double h2)
{
    // Sizes that are not positive match nothing, which also keeps the divisions below from a zero
    // height.
    if (h1 <= 0 || h2 <= 0 || w1 <= 0 || w2 <= 0)
        return false;
    // 4000x3000 and 160x120 match, 4000x3000 and 120x160 do not. A square has the ratio 1 and so
    // fits either side.
    return (w1 / h1 >= 1 && w2 / h2 >= 1) || (w1 / h1 <= 1 && w2 / h2 <= 1);
}

} // namespace

// The stored setting is read only on the application thread of a running application; elsewhere
// the built-in default is returned.
int ScreenResolutionSetting()
{
    if (!QCoreApplication::instance() || !Platform::IsApplicationThread())
        return Platform::NewDocumentSettings::DefaultScreenResolution;
    return Platform::NewDocumentSettings::read().screenResolution;
}

// Fills the tree and, from the EXIF block, the image facts kept in members; a tag that is absent
// leaves its member as it was. Returns whether anything was found. The resolution members are also
// set by GetResolution(), which overwrites them unconditionally, so an EXIF resolution survives
// only if this runs after it.
bool JpegFileStruct::ReadMetaData(PContainerNode root)
{
    const JpegCollectedMarkers* collected = markers();
    if (!collected)
        return false;
    bool found = false;
    if (!collected->comments.empty()) {
        const PContainerNode text = root.GetOrAddSubContainer("TMP").GetOrAddSubContainer("TEXT");
        // Comments are named by their position, "0", "1" and so on, so several in one stream stay
        // apart.
        for (std::size_t i = 0; i < collected->comments.size(); ++i)
            text.AddNode(PDataNode(QByteArray::number(qulonglong(i)), collected->comments[i]));
        found = true;
    }
    if (!collected->exif.isEmpty()) {
        // QBuffer needs a pointer to a modifiable array, and the collected markers are const,
        // hence the copy.
        QByteArray block = collected->exif;
        QBuffer buffer(&block);
        buffer.open(QIODevice::ReadOnly);
        TagsFileStruct tags(&buffer, LittleEndian);
        // The reader is called before `found` is tested. In the other order, a comment found
        // earlier would short-circuit the call and the EXIF block would go unread. The IPTC line
        // below is ordered the same way.
        found = tags.ReadMetaData(root) || found;
        const PContainerNode ifd0 = root.FindContainer("TMP/IFD0");
        if (!ifd0.isNew()) {
            const QVariant value = ifd0.GetDataNode(QByteArray("Orientation")).GetValue(0);
            if (value.isValid())
                orientation = static_cast<unsigned short>(value.toUInt());
            const auto text = [&](const char* name, QString& field) {
                const QVariant v = ifd0.GetDataNode(QByteArray(name)).GetValue(0);
                if (v.isValid())
                    field = textOf(v);
            };
            text("Make", maker);
            text("Model", model);
            text("Artist", artist);
            text("Copyright", copyright);
            const QVariant x = ifd0.GetDataNode(QByteArray("XResolution")).GetValue(0);
            const QVariant y = ifd0.GetDataNode(QByteArray("YResolution")).GetValue(0);
            const QVariant u = ifd0.GetDataNode(QByteArray("ResolutionUnit")).GetValue(0);
            if (x.isValid() && y.isValid() && u.isValid()) {
                const double xv = x.toDouble();
                const double yv = y.toDouble();
                const unsigned short unit = static_cast<unsigned short>(u.toUInt());
                // The three values are taken together or not at all: the unit must be 2 (inch) or
                // 3 (centimetre) and both resolutions positive. 300 by 300 with unit 1 leaves the
                // earlier resolution in place.
                if ((unit == 2 || unit == 3) && xv > 0 && yv > 0) {
                    xResolution = xv;
                    yResolution = yv;
                    resolutionUnit = unit;
                }
            }
        }
    }
    if (!collected->iptc.isEmpty())
        found = TagsFileStruct::ParseIPTC(root, collected->iptc) || found;
    if (!collected->xmp.isEmpty()) {
        root.GetOrAddSubContainer("XMP").AddNode(PDataNode("XMLPacket", collected->xmp));
        found = true;
    }
    return found;
}

// Starts from the screen resolution per inch and replaces it if the stream states a real density.
// A density unit of 0 gives only the pixel's aspect ratio, so the screen value stays.
void JpegFileStruct::GetResolution()
{
    const int screen = ScreenResolutionSetting();
    xResolution = yResolution = screen;
    resolutionUnit = 2;
    const jpeg_decompress_struct* d = m_decompress.get();
    if (!d || (d->density_unit != 1 && d->density_unit != 2))
        return;
    // JFIF counts 1 for inch and 2 for centimetre, TIFF 2 and 3. A density of 118 with JFIF unit 2
    // is thus kept as 118 with unit 3.
    resolutionUnit = d->density_unit == 1 ? 2 : 3;
    xResolution = d->X_density;
    yResolution = d->Y_density;
}

// Writes out what the members hold at the time of the call, so the resolution and the metadata
// must have been read before. Empty texts get no node.
void JpegFileStruct::AddStdContainer(PContainerNode root) const
{
    const PContainerNode std = root.GetOrAddSubContainer("STD");
    std.AddNode(PDataNode("XResolution", xResolution));
    std.AddNode(PDataNode("YResolution", yResolution));
    std.AddNode(PDataNode("ResolutionUnit", static_cast<unsigned>(resolutionUnit)));
    std.AddNode(PDataNode("Width", Width()));
    std.AddNode(PDataNode("Height", Height()));
    const auto text = [&](const char* name, const QString& value) {
        if (!value.isEmpty())
            std.AddNode(PDataNode(name, value));
    };
    text("Make", maker);
    text("Model", model);
    text("Author", artist);
    text("Copyright", copyright);
}

// Without chunks `profile` is left untouched; if the joined bytes do not load, it is reset to an
// empty pointer. Both cases return false.
bool JpegFileStruct::LoadICCProfile(ProfilePtr& profile) const
{
    const JpegCollectedMarkers* collected = markers();
    if (!collected || collected->iccChunks.empty())
        return false;
    QByteArray bytes;
    // Chunks are joined in list order with no look at sequence numbers, so the list must already
    // be in the profile's order.
    for (const QByteArray& chunk : collected->iccChunks)
        bytes.append(chunk);
    profile = ProfilePtr(new CMM::cProfile);
    if (!profile->Load(
            reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()))) {
        profile = ProfilePtr();
        return false;
    }
    return true;
}

// Takes the profile from the tree instead of the collected markers, so the tree must have been
// filled first. `profile` is treated on failure as in LoadICCProfile().
bool JpegFileStruct::LoadExifICCProfile(PContainerNode root, ProfilePtr& profile) const
{
    const PContainerNode exif = root.FindContainer("EXIF");
    if (exif.isNew())
        return false;
    const QVariant value = exif.GetDataNode(QByteArray("InterColorProfile")).GetValue(0);
    if (!value.isValid())
        return false;
    const QByteArray bytes = value.toByteArray();
    profile = ProfilePtr(new CMM::cProfile);
    if (!profile->Load(
            reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()))) {
        profile = ProfilePtr();
        return false;
    }
    return true;
}

// Needs a decompressor whose header has been read. The tree is thrown away; the metadata is read
// here for its effect on `orientation`.
bool JpegFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode tree;
    ReadMetaData(tree);
    const jpeg_decompress_struct* d = m_decompress.get();
    // Orientations 5 to 8 swap the axes, so a stored 4000x3000 with orientation 6 is reported as
    // 3000x4000.
    const bool turned = orientation > 4;
    info.width = static_cast<int>(turned ? d->image_height : d->image_width);
    info.height = static_cast<int>(turned ? d->image_width : d->image_height);
    info.bitsPerSample = 8;
    info.samplesPerPixel = d->num_components;
    switch (d->out_color_space) {
    case JCS_CMYK:
        info.colorSpace = CsCMYK;
        break;
    case JCS_GRAYSCALE:
        info.colorSpace = CsGray;
        break;
    case JCS_RGB:
    case JCS_YCbCr:
        info.colorSpace = CsRGB;
        break;
    default:
        // Other output spaces are reported as 0. That alone does not fail the call, whose result
        // depends on the dimensions only.
        info.colorSpace = 0;
    }
    return info.width != 0 && info.height != 0;
}

// Decodes the JPEG stream that the tree holds under the second EXIF directory, so the metadata
// must be in `root` already. Whatever goes wrong with it, exceptions included, comes back as
// false, so a damaged thumbnail does not disturb the loading of the image itself.
bool JpegFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned minSize, ProgressData* progress)
{
    const PContainerNode ifd1 = root.FindContainer("TMP/IFD1");
    if (ifd1.isNew())
        return false;
    QByteArray stream = ifd1.GetDataNode(QByteArray("JPEGInterchangeFormatArray")).GetValue(0).toByteArray();
    if (stream.isEmpty())
        return false;
    try {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct thumbnail(&buffer, false);
        if (thumbnail.ReadHeader(true, false) != JPEG_HEADER_OK)
            return false;
        const unsigned w = thumbnail.Width();
        const unsigned h = thumbnail.Height();
        // A thumbnail of the other orientation class would not show the picture as stored. The
        // longer side is what counts against minSize: 160x120 passes for 160.
        if (!sameOrientationClass(Width(), Height(), w, h) || std::max(w, h) < minSize)
            return false;
        // A thumbnail larger than its image is none; nor is a Huffman-coded stream with more
        // blocks than its bits (every block codes its DC difference in at least one bit). A stream
        // of a few bytes stating millions of pixels would otherwise have the decoder fill whole-image
        // buffers for seconds.
        if (w > Width() || h > Height())
            return false;
        const jpeg_decompress_struct* d = thumbnail.decompress();
        // Arithmetic coding can spend less than one bit on a block, so the bound holds for Huffman
        // streams only.
        if (!d->arith_code) {
            unsigned long long blocks = 0;
            for (int c = 0; c < d->num_components; ++c)
                blocks += static_cast<unsigned long long>(d->comp_info[c].width_in_blocks)
                    * d->comp_info[c].height_in_blocks;
            // A 160x120 thumbnail with chroma halved both ways has 20x15 luma blocks and twice
            // 10x8 chroma blocks, 460 in all, so a stream under 58 bytes is refused.
            if (blocks > 8ull * static_cast<unsigned long long>(stream.size()))
                return false;
        }
        // The orientation passed is that of this image, not one read from the thumbnail's own
        // stream.
        thumbnail.ReadScaledImage(plane, 1, false, orientation, progress);
        return true;
    } catch (...) {
        return false;
    }
}

// The image's own size comes first, followed by the thumbnail's if its header can be read and its
// orientation class matches. The stricter checks of LoadThumbnail() are not made here, so a listed
// thumbnail may still be refused there.
std::list<SizeT<int>> JpegFileStruct::GetSizesOfImages(PContainerNode root) const
{
    std::list<SizeT<int>> sizes { SizeT<int>(static_cast<int>(Width()), static_cast<int>(Height())) };
    QByteArray stream = root.FindContainer("TMP/IFD1")
                            .GetDataNode(QByteArray("JPEGInterchangeFormatArray"))
                            .GetValue(0)
                            .toByteArray();
    if (stream.isEmpty())
        return sizes;
    // An unreadable thumbnail is simply not listed; the image's size is already in the result.
    try {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct thumbnail(&buffer, false);
        if (thumbnail.ReadHeader(false, false) == JPEG_HEADER_OK
            && sameOrientationClass(Width(), Height(), thumbnail.Width(), thumbnail.Height()))
            sizes.emplace_back(static_cast<int>(thumbnail.Width()), static_cast<int>(thumbnail.Height()));
    } catch (...) {
    }
    return sizes;
}

} // namespace Nuvra::Document::FileFormat
