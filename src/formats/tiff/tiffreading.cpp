// The reading operations of TiffFileStruct: choosing the main image's directory, decoding it with
// or without a preview, the embedded profile, the "/STD" summary and the image record.

#include "formats/tiff/tifffilestruct.h"

#include "cmm/xform/managercmm.h"

namespace Nuvra::Document::FileFormat {

namespace {

// NewSubfileType bits of a reduced-resolution image and of a transparency mask.
constexpr unsigned NotMainImageBits = 0x1 | 0x4;

bool isMainImage(const PContainerNode& directory)
{
    // Other bits do not matter: value 2, a page of a multi-page file, passes, while 3 is refused
    // for its lowest bit.
    return (directory.GetDataNode("NewSubfileType").GetValue(0).toUInt() & NotMainImageBits) == 0;
}

// The first directory of the main chain that holds the main image, or in one of its
// sub-directories; null when no directory says so.
PContainerNode chooseMainDirectory(const PContainerNode& root)
{
    const PContainerNode tmp = root.FindContainer("/TMP");
    for (const PContainerNode& ifd : tmp->subContainers) {
        // A directory without the tag is passed over together with its sub-directories.
        if (!ifd->name.startsWith("IFD") || !TagPresent(ifd, "NewSubfileType"))
            continue;
        // The directory itself is tried before its sub-directories, so a full-size IFD wins over a
        // full-size SubIFD below it.
        if (isMainImage(ifd))
            return ifd;
        for (const PContainerNode& sub : ifd->subContainers)
            if (sub->name.startsWith("SubIFD") && TagPresent(sub, "NewSubfileType") && isMainImage(sub))
                return sub;
    }
    // With no match the choice falls on IFD0, whatever its tag says or if it has none.
    return root.FindContainer("/TMP/IFD0");
}

QString trimmedText(const PContainerNode& directory, const QByteArray& name)
{
    return directory.GetDataNode(name).GetValue(0).toString().trimmed();
}

PContainerNode attachedChild(const PContainerNode& parent, const QByteArray& name)
{
    PContainerNode child = parent.GetSubContainer(name);
    // A name that differs marks a node not yet in the tree; it is named and added once, so
    // repeated calls do not create duplicates.
    if (child->name != name) {
        child->name = name;
        parent.AddNode(child);
    }
    return child;
}

} // namespace

// Picks the step, 1, 2, 4 or 8, just before the one at which both sides would drop below
// previewSize. For 4000 by 3000 and a size of 1000, a shift of 3 gives 500 and 375, so the result
// is 4 and the preview is 1000 by 750.
unsigned TiffFileStruct::PreviewStep(unsigned w, unsigned h, unsigned previewSize) noexcept
{
    for (unsigned shift = 1; shift <= 3; ++shift)
        if ((w >> shift) < previewSize && (h >> shift) < previewSize)
            return 1u << (shift - 1);
    // The step stops here, so a very large image gets a preview well above previewSize: 20000
    // columns still make 2500.
    return 8;
}

bool TiffFileStruct::ReadMetaData(PContainerNode root)
{
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    // Works on the tree that the base call has just filled, hence the order.
    if (!SetDirectory(chooseMainDirectory(root), 1))
        return false;
    stripIndex = 0;
    return true;
}

void TiffFileStruct::ReadImage(PixelPlane& image, PixelPlane& preview, unsigned previewSize, ProgressData* progress)
{
    SetCodec();
    const ColorSpace space = TargetColorSpace();
    // Takes the colour space found just before, and runs ahead of decode so that a directory it
    // refuses never reaches the planes.
    CheckDirectory(space);
    decode(space, image, &preview, previewSize, 1, progress);
}

void TiffFileStruct::ReadScaledImage(PixelPlane& image, unsigned scale, ProgressData* progress)
{
    SetCodec();
    const ColorSpace space = TargetColorSpace();
    CheckDirectory(space);
    // The null preview pointer asks for the image alone; a scale of 0 is taken as 1.
    decode(space, image, nullptr, 0, scale == 0 ? 1 : scale, progress);
}

bool TiffFileStruct::LoadICCProfile(const PContainerNode& root, ProfilePtr& profile)
{
    // Looks in IFD0 even when the main image was chosen from another directory.
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (ifd0.isNew() || !TagPresent(ifd0, "InterColorProfile"))
        return false;
    const QByteArray bytes = ifd0.GetDataNode("InterColorProfile").GetValue(0).toByteArray();
    profile = ProfilePtr(new CMM::cProfile);
    if (!profile->Load(
            reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()))) {
        // A failed load leaves an empty pointer rather than a half-read profile, whereas a missing
        // tag leaves the caller's pointer untouched.
        profile = ProfilePtr();
        return false;
    }
    return true;
}

void TiffFileStruct::AddStdContainer(PContainerNode root)
{
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    const QString make = trimmedText(ifd0, "Make");
    const QString model = trimmedText(ifd0, "Model");
    const QString artist = trimmedText(ifd0, "Artist");
    const QString copyright = trimmedText(ifd0, "Copyright");

    const PContainerNode std = attachedChild(root, "STD");
    // Size and resolution come from this object's fields, not from the tree, so the directory must
    // have been set beforehand.
    std.AddNode(PDataNode("XResolution", xResolution));
    std.AddNode(PDataNode("YResolution", yResolution));
    std.AddNode(PDataNode("ResolutionUnit", int(resolutionUnit)));
    std.AddNode(PDataNode("Width", width));
    std.AddNode(PDataNode("Height", height));
    // Blank or missing texts add no node at all.
    if (!make.isEmpty())
        std.AddNode(PDataNode("Make", make));
    if (!model.isEmpty())
        std.AddNode(PDataNode("Model", model));
    if (!artist.isEmpty())
        std.AddNode(PDataNode("Author", artist));
    if (!copyright.isEmpty())
        std.AddNode(PDataNode("Copyright", copyright));
    attachedChild(attachedChild(root, "TMP"), "FileHints")
        .AddNode(PDataNode("FileFormat", QString::fromLatin1("TIFF")));
}

bool TiffFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    // Orientations 5 to 8 exchange rows and columns: a 6000 by 4000 image with orientation 6 is
    // reported as 4000 by 6000.
    const bool swapped = orientation > 4;
    info.width = static_cast<int>(swapped ? height : width);
    info.height = static_cast<int>(swapped ? width : height);
    info.bitsPerSample = static_cast<int>(bitsPerSample);
    info.samplesPerPixel = static_cast<int>(samplesPerPixel);
    try {
        info.colorSpace = TargetColorSpace();
    } catch (const FileFormatError&) {
        // An unsupported colour layout does not fail the query; the size and sample counts are
        // still reported.
        info.colorSpace = DataStorage::CsNone;
    }
    return width != 0 && height != 0;
}

} // namespace Nuvra::Document::FileFormat
