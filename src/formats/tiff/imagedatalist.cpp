// The XMP packet and the list of the images a TIFF-like file embeds, in order of preference.

#include "formats/tiff/embeddedjpeg.h"
#include "formats/tiff/tagsfilestruct.h"

#include <algorithm>
#include <climits>

namespace Nuvra::Document::FileFormat {

namespace {

constexpr int JpegCompression = 6;
// Bits of a record's kind, tested against the callers' masks. A NewSubfileType value is taken over
// as the kind nearly unchanged, so the first three must keep the values used in files.
constexpr int ReducedImage = 1;
constexpr int FullImage = 2;
constexpr int MaskImage = 4;
constexpr int DirectoryOnly = 8;

bool present(const PContainerNode& container, const char* name)
{
    // Attributes alone are enough to count as present, as some nodes carry their information
    // there, such as the Offset of the maker-note preview.
    const PDataNode node = container.GetDataNode(QByteArray(name));
    return !node->values.empty() || !node->attributes.isEmpty();
}

unsigned firstUnsigned(const PContainerNode& container, const char* name)
{
    return container.GetDataNode(QByteArray(name)).GetValue(0).toUInt();
}

// A size read from the file as int; values past INT_MAX are kept at INT_MAX.
int firstDimension(const PContainerNode& container, const char* name)
{
    return static_cast<int>(std::min<unsigned>(firstUnsigned(container, name), INT_MAX));
}

int subfileKind(const PContainerNode& container)
{
    // NewSubfileType wins when both tags exist. With neither, 0 means undecided, and
    // GetImageDataList settles it later.
    if (present(container, "NewSubfileType")) {
        // The sign is dropped in 64 bits, because negating the smallest int would overflow:
        // 0x80000000 ends as INT_MAX, and 0xFFFFFFFF, read as -1, ends as 1.
        const long long value = static_cast<int>(firstUnsigned(container, "NewSubfileType"));
        return static_cast<int>(std::min<long long>(value < 0 ? -value : value, INT_MAX));
    }
    if (present(container, "SubfileType"))
        return firstUnsigned(container, "SubfileType") == 2 ? ReducedImage : FullImage;
    return 0;
}

} // namespace

// Sorts the preferred image first: full images by page number, then full before reduced before
// directory-only, then the larger area.
bool Greater::operator()(const TagsFileStruct::ImageData_t& a, const TagsFileStruct::ImageData_t& b) const
{
    // An undecided kind or a bare mask ranks as a full image: 0 becomes 2 and 4 becomes 6, while 1
    // and 5 stay reduced.
    const auto effective = [](int kind) { return (kind & ~MaskImage) == 0 ? kind | FullImage : kind; };
    const int ea = effective(a.kind);
    const int eb = effective(b.kind);
    if ((ea & FullImage) && (eb & FullImage) && a.page != b.page)
        return a.page < b.page;
    // Different kinds are settled here and never reach the area test; 2 and 6 on the same page
    // therefore count as equal.
    if (ea != eb)
        return ((ea & FullImage) && (eb & (ReducedImage | DirectoryOnly)))
            || ((ea & ReducedImage) && (eb & DirectoryOnly));
    return unsigned(a.width) * unsigned(a.height) > unsigned(b.width) * unsigned(b.height);
}

bool TagsFileStruct::ParseXMP(PContainerNode root, QByteArray packet)
{
    PContainerNode xmp = root.GetSubContainer("XMP");
    // The container is linked to the root only when it was just made; a later packet joins the
    // existing one.
    if (xmp.isNew()) {
        xmp->name = "XMP";
        root.AddNode(xmp);
    }
    xmp.AddNode(PDataNode("XMLPacket", packet));
    return true;
}

// One directory's record; `kept` tells whether it lists an image.
void TagsFileStruct::fillImageRecord(PContainerNode container, ImageData_t& record, bool& kept)
{
    kept = true;
    if (present(container, "PageNumber"))
        record.page = firstUnsigned(container, "PageNumber");
    if (present(container, "Compression"))
        record.compression = static_cast<int>(firstUnsigned(container, "Compression"));
    record.kind = subfileKind(container);
    if (present(container, "ImageWidth") && present(container, "ImageLength")) {
        record.width = firstDimension(container, "ImageWidth");
        record.height = firstDimension(container, "ImageLength");
        // For this compression the record points at the first strip instead of at the directory,
        // whose offset the caller had filled in.
        if (record.compression == JpegCompression && present(container, "StripOffsets"))
            record.offset = firstUnsigned(container, "StripOffsets");
    } else if (present(container, "JPEGInterchangeFormat") && present(container, "JPEGInterchangeFormatLength")) {
        // Without size tags the dimensions have to come from the JPEG header itself. A stream that
        // cannot be read drops the entry from the list.
        record.offset = firstUnsigned(container, "JPEGInterchangeFormat");
        const EmbeddedJpegSize size = ReadEmbeddedJpegSize(*this, record.offset);
        kept = size.status != EmbeddedJpegSize::Status::Unreadable;
        record.width = size.width;
        record.height = size.height;
        record.compression = JpegCompression;
    } else if (record.compression != 0 && record.offset != 0) {
        // Something is stored here but its size is unknown, so width and height are left as they
        // were and the entry ranks behind full and reduced images.
        record.kind = DirectoryOnly;
    } else {
        kept = false;
    }
}

// Collects a record for each usable SubIFD and IFD under TMP, adds the maker-note preview, then
// sorts. SubIFDs go in before their parent, and as the list sort is stable, entries that compare
// equal keep that order.
std::list<TagsFileStruct::ImageData_t> TagsFileStruct::GetImageDataList(PContainerNode root)
{
    std::list<ImageData_t> images;
    const PContainerNode tmp = root.GetSubContainer("TMP");
    for (const PContainerNode& ifd : tmp->subContainers) {
        if (!ifd->name.startsWith("IFD"))
            continue;
        for (const PContainerNode& sub : ifd->subContainers) {
            if (!sub->name.startsWith("SubIFD"))
                continue;
            ImageData_t record;
            record.path = "/TMP/" + ifd->name + "/" + sub->name;
            record.offset = sub.GetAttribute("IFD").toUInt();
            bool kept = false;
            fillImageRecord(sub, record, kept);
            if (kept) {
                // An undecided SubIFD becomes a full image at once; an undecided top-level
                // directory waits until the sort has shown the best image.
                if (record.kind == 0)
                    record.kind = FullImage;
                images.push_back(record);
            }
        }
        ImageData_t record;
        record.path = "/TMP/" + ifd->name;
        record.offset = ifd.GetAttribute("IFD").toUInt();
        bool kept = false;
        fillImageRecord(ifd, record, kept);
        if (kept)
            images.push_back(record);
    }

    const PContainerNode preview = root.FindContainer("/TMP/MakerNote/PreviewImage");
    if (!preview.isNew() && present(preview, "JPEGInterchangeFormat")
        && present(preview, "JPEGInterchangeFormatLength")) {
        // The position is taken from the node's Offset attribute here, not from its value as in
        // fillImageRecord.
        const unsigned offset
            = preview.GetDataNode(QByteArray("JPEGInterchangeFormat")).GetAttribute("Offset").toUInt();
        const EmbeddedJpegSize size = ReadEmbeddedJpegSize(*this, offset);
        if (size.status != EmbeddedJpegSize::Status::Unreadable)
            images.push_back(
                { 0, "/TMP/MakerNote/PreviewImage", size.width, size.height, JpegCompression, ReducedImage, offset });
    }

    images.sort(Greater());
    // Undecided entries are measured against the front one: if that is 6000 by 4000, another of
    // the same size becomes full and one of 160 by 120 becomes reduced.
    if (!images.empty()) {
        const int width = images.front().width;
        const int height = images.front().height;
        for (ImageData_t& image : images)
            if (image.kind == 0)
                image.kind = image.width == width && image.height == height ? FullImage : ReducedImage;
    }
    return images;
}

std::list<QByteArray> TagsFileStruct::GetListOfImages(PContainerNode root, unsigned mask)
{
    std::list<QByteArray> paths;
    // One shared bit is enough, so a reduced mask of kind 5 is found with mask 1 as well as with
    // mask 4. The paths keep the order of preference.
    for (const ImageData_t& image : GetImageDataList(root))
        if (unsigned(image.kind) & mask)
            paths.push_back(image.path);
    return paths;
}

// Filters and orders like GetListOfImages, so for the same tree and mask the two lists match entry
// by entry.
std::list<std::pair<int, int>> TagsFileStruct::GetSizesOfImages(PContainerNode root, unsigned mask)
{
    std::list<std::pair<int, int>> sizes;
    for (const ImageData_t& image : GetImageDataList(root))
        if (unsigned(image.kind) & mask)
            sizes.emplace_back(image.width, image.height);
    return sizes;
}

} // namespace Nuvra::Document::FileFormat
