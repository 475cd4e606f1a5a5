// The directories reached through pointer tags: EXIF (one directory), GPS (a chain, one container)
// and the program's private layer records (a chain, one container per directory).

#include "formats/fileformaterror.h"
#include "formats/tiff/tagsfilestruct.h"

#include <optional>

namespace Nuvra::Document::FileFormat {

namespace {

// Reads directories at an offset found elsewhere, then puts the stream back so the caller can go
// on with its own entries. ReadEXIF handles one directory and follows the pointers in it.
// ReadChain walks linked directories and hands each tag to a callback, through which ReadGPS
// gathers everything in one container and ReadNuvraIFD opens one per directory. The visited set is
// passed along through the calls, and a false result still leaves the nodes attached so far.
constexpr unsigned InteroperabilityPointer = 40965;
constexpr unsigned MakerNoteTag = 37500;
constexpr unsigned SubIFDsTag = 330;
constexpr int IfdType = 13;

// The container of that name under parent, attached when it was missing.
PContainerNode attached(const PContainerNode& parent, const QByteArray& name)
{
    PContainerNode container = parent.GetSubContainer(name);
    if (container.isNew()) {
        container->name = name;
        parent.AddNode(container);
    }
    return container;
}

} // namespace

bool TagsFileStruct::ReadEXIF(PContainerNode root, unsigned offset, std::set<unsigned>& visited)
{
    const long long start = Position();
    // A named object, so that it lives until the method returns; an unnamed one would end with
    // this line.
    const DepthGuard depth(*this);
    if (!depth.allowed())
        return false;
    try {
        // A refused offset is not an error: nothing is read and the result is true.
        if (!enterDirectory(offset, visited))
            return true;
        if (!Seek(offset))
            throw FileFormatError::translated(SeekErrorText);
        const unsigned count = ReadWord();
        // An empty directory adds no EXIF container.
        if (count != 0) {
            const PContainerNode exif = attached(root, "EXIF");
            unsigned subIfdNumber = 0;
            for (unsigned i = 0; i < count; ++i) {
                PDataNode node;
                GetTiffTag(node, 0);
                SetDescription(node);
                const unsigned id = node.GetAttribute("Id").toUInt();
                const unsigned value0 = node.GetValue(0).toUInt();
                // Tested by id before the type check below, so an interoperability pointer stored
                // with type 13 still gets its own name. Pointer entries are followed, not added to
                // the container as nodes.
                if (id == InteroperabilityPointer) {
                    ReadIFD(root, exif, value0, "Interoperability", visited, 0);
                } else if (id == MakerNoteTag) {
                    try {
                        ReadMakerNote(
                            root, node.GetAttribute("Offset").toUInt(), node.GetAttribute("Length").toUInt(), &visited);
                    } catch (const FileFormatError&) {
                    }
                } else if (id == SubIFDsTag) {
                    // One tag can point to several directories: three values become SubIFD0 to
                    // SubIFD2, and a later type 13 entry SubIFD3.
                    const std::size_t values = node->values.size();
                    for (std::size_t v = 0; v < values; ++v)
                        ReadIFD(root, exif, node.GetValue(int(v)).toUInt(),
                            "SubIFD" + QByteArray::number(subIfdNumber + v), visited, 0);
                    subIfdNumber += static_cast<unsigned>(values);
                } else if (node.GetAttribute("Type").toInt() == IfdType) {
                    ReadIFD(root, exif, value0, "SubIFD" + QByteArray::number(subIfdNumber++), visited, 0);
                } else {
                    exif.AddNode(node);
                }
            }
        }
        Seek(static_cast<unsigned long long>(start));
        return true;
    } catch (const FileFormatError&) {
        Seek(static_cast<unsigned long long>(start));
        return false;
    }
}

bool TagsFileStruct::ReadChain(
    unsigned offset, std::set<unsigned>& visited, const std::function<void(PDataNode&, unsigned)>& tag)
{
    const long long start = Position();
    const DepthGuard depth(*this);
    if (!depth.allowed())
        return false;
    try {
        unsigned directory = 0;
        // The loop has no end test of its own: enterDirectory has to refuse the closing offset as
        // well as a directory already met.
        for (unsigned d = offset; enterDirectory(d, visited);) {
            if (!Seek(d))
                throw FileFormatError::translated(SeekErrorText);
            const unsigned count = ReadWord();
            for (unsigned i = 0; i < count; ++i) {
                PDataNode node;
                GetTiffTag(node, 0);
                tag(node, directory);
            }
            // Empty directories take no number: with 3, 0 and 2 entries the callback sees 0 and
            // then 1.
            directory += count != 0;
            d = ReadLong();
        }
        Seek(static_cast<unsigned long long>(start));
        return true;
    } catch (const FileFormatError&) {
        Seek(static_cast<unsigned long long>(start));
        return false;
    }
}

bool TagsFileStruct::ReadGPS(PContainerNode root, unsigned offset, std::set<unsigned>& visited)
{
    // Filled by the first tag, so a chain without tags adds no GPS container.
    std::optional<PContainerNode> gps;
    return ReadChain(offset, visited, [&](PDataNode& node, unsigned) {
        if (!gps)
            gps = attached(root, "GPS");
        SetGPSDescription(node);
        gps->AddNode(node);
    });
}

bool TagsFileStruct::ReadNuvraIFD(PContainerNode ifd, unsigned offset, std::set<unsigned>& visited)
{
    // Attached before the chain is read, so unlike GPS it exists even when no tag follows.
    const PContainerNode records = attached(ifd, "NUVRA");
    std::optional<PContainerNode> directory;
    unsigned current = 0;
    return ReadChain(offset, visited, [&](PDataNode& node, unsigned record) {
        // The first record has number 0 and current starts at 0 too, so only the empty optional
        // tells that no container is open yet.
        if (!directory || record != current) {
            directory = attached(records, "SubIFD" + QByteArray::number(record));
            current = record;
        }
        SetNuvraDescription(node);
        directory->AddNode(node);
    });
}

} // namespace Nuvra::Document::FileFormat
