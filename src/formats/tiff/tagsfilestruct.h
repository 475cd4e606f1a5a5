#pragma once

// The tag engine: reads TIFF-structured metadata (chains of image file directories) from a byte
// stream into the metadata tree, names every entry, follows the EXIF, GPS, Interoperability,
// private, IPTC and XMP blocks and lists the images a TIFF-like file embeds.
//
// Tree layout under the root handed to ReadMetaData: "TMP" holds "IFD0", "IFD1", ... (each with
// the attribute "IFD" = its offset as stored, and sub-containers "SubIFD<n>", the Kodak private
// directories and "NUVRA"); beside "TMP" are "EXIF" (with "Interoperability"), "GPS", "IPTC" and
// "XMP". A tag data node is named by its describer and carries the attributes "Id", "Type",
// "Length" and, where the value lies outside the entry, "Offset".
//
// The stream is untrusted. Every entry's count and offset are checked against the bytes present
// before anything is allocated; a walk remembers the directories it read (loops end quietly),
// stops descending past MaxDirectoryDepth, reads at most MaxDirectoriesPerWalk directories,
// MaxEntriesPerWalk entries and a bounded number of value bytes, so that a small hostile file
// cannot make a long or huge walk.
// Directory readers restore the device position, catch their own failures, keep what they read
// and report failure by returning false. One structure belongs to one reading call on one thread.

#include "document/metadatasection.h"
#include "document/scriptableptr.h"
#include "formats/basereadwrite.h"
#include "formats/metadatatree.h"

#include <QtCore/QByteArray>

#include <functional>
#include <list>
#include <set>
#include <utility>
#include <vector>

namespace Nuvra::Document {
class MetaData;
}

namespace Nuvra::Document::FileFormat {

struct TAG;

class TagsFileStruct : public BaseReadWrite
{
public:
    // How deep directories may nest below the main chain (sub-directories, EXIF, pointers).
    static constexpr int MaxDirectoryDepth = 16;
    // Directories one walk reads at most; a legitimate file has a handful.
    static constexpr std::size_t MaxDirectoriesPerWalk = 4096;
    // Entries one walk reads at most: overlapping directories of a small file cannot make millions,
    // and a container that a chain fills (GPS, Interoperability) stays cheap to add to.
    static constexpr unsigned MaxEntriesPerWalk = 1u << 14;
    // Values one numeric entry may hold (a huge strip table still fits).
    static constexpr unsigned long long MaxNumericValues = 1ull << 22;
    // Value bytes one walk may copy beyond twice the stream's size: entries that all point at the
    // same large block cannot multiply it.
    static constexpr unsigned long long ValueBytesAllowance = 1ull << 20;

    // The date-time pseudo type that the describers give the date tags.
    static constexpr int TIFF_DATETIME = 14;

    struct ImageData_t
    {
        unsigned page = 0;
        QByteArray path;
        int width = 0;
        int height = 0;
        int compression = 0;
        // 1 reduced resolution, 2 full size or page, 4 transparency mask, 8 known only by its
        // directory.
        int kind = 0;
        unsigned offset = 0;
    };

    TagsFileStruct(QIODevice* device, unsigned short byteOrder);

    // Rewinds, reads and keeps the byte-order word and returns it.
    unsigned short ReadFormat();

    // The header and the main directory chain into root; false only when the header is unreadable.
    virtual bool ReadMetaData(PContainerNode root);
    // A maker note; the base reads nothing.
    virtual void ReadMakerNote(PContainerNode root, unsigned offset, unsigned length, std::set<unsigned>* visited);
    // Names a maker-note entry; the base gives the fallback name.
    virtual void SetMakerNoteDescription(PDataNode node);
    // The block of the DNG private data tag; the base reads nothing.
    virtual void ReadDNGPrivateData(PContainerNode ifd, unsigned offset);
    // Names a TIFF, EXIF or DNG entry and converts its text or date value.
    virtual void SetDescription(PDataNode node);

    // The directory chain at base + offset into containers of target named after name; root gets
    // the EXIF, GPS, IPTC and XMP containers. False when a failure stopped the chain.
    bool ReadIFD(PContainerNode root, PContainerNode target, unsigned offset, const QByteArray& name,
        std::set<unsigned>& visited, unsigned base);
    // One 12-byte entry at the device position; the position ends after it. Throws
    // FileFormatError "Bad TIFF tag!" for an unknown type or a value outside the stream.
    void GetTiffTag(PDataNode node, int base);

    // The one EXIF directory at the absolute position offset.
    bool ReadEXIF(PContainerNode root, unsigned offset, std::set<unsigned>& visited);
    // The GPS directory chain at the absolute position offset.
    bool ReadGPS(PContainerNode root, unsigned offset, std::set<unsigned>& visited);
    // The private directory chain at the absolute position offset into ifd's "NUVRA".
    bool ReadNuvraIFD(PContainerNode ifd, unsigned offset, std::set<unsigned>& visited);
    // Walks a chain of directories from offset and gives every tag read, with the number of its
    // directory among those with entries; the reading position is kept. False when the chain broke.
    bool ReadChain(unsigned offset, std::set<unsigned>& visited, const std::function<void(PDataNode&, unsigned)>& tag);

    // Describers of the GPS and private directories; called directly, never through the table.
    void SetGPSDescription(PDataNode node);
    void SetNuvraDescription(PDataNode node);

    // The IPTC-IIM block into root's "IPTC"; false when it broke off part-way.
    static bool ParseIPTC(PContainerNode root, QByteArray block);
    static void SetIPTCDescription(PDataNode node);
    // The block of the metadata's "IPTC" section; empty when there is nothing to write.
    static QByteArray WriteIPTC(const shared_ptr<MetaData>& metadata);

    // The directory writer (tiffifdwriter.cpp). Appends one directory block at the end of out: the
    // entry count, the entries in ascending tag order, a next-directory field written as 0, then the
    // data area (long values, the thumbnail bytes, nested EXIF, GPS, Interoperability and SubIFD
    // blocks). Only nodes named in the directory's tag table are written. Every offset in the block
    // is absolute (counted from position 0 of out); offsets lists the position of each, and
    // nextPosition the position of the next-directory field. Returns the entries written; 0 writes
    // nothing. A block that would reach past 4 GiB throws FileFormatError before out is touched;
    // write failures of out throw "Write error!".
    static unsigned SaveTiffIfd(
        const PContainerNode& directory, BaseReadWrite& out, std::vector<unsigned>& offsets, unsigned& nextPosition);
    // The same, and where the values of the strip (or tile) offsets and byte counts entries lie in
    // out, so that the image writer can patch them; a position is left as it was when there is no
    // such entry.
    static unsigned SaveTiffIfd(const PContainerNode& directory, BaseReadWrite& out, std::vector<unsigned>& offsets,
        unsigned& nextPosition, unsigned& stripOffsetsPosition, unsigned& stripByteCountsPosition);
    // Fills entry with the name, "Id", "Type", "Length" and values that source becomes under the
    // table; false when the table has no row of source's name or cannot encode the row's type.
    static bool ValueToTag(const PDataNode& source, PDataNode entry, const TAG* table, unsigned rows);
    // Appends entry's 12 bytes to directory and, when its values do not fit in 4 bytes, the values
    // to data, the value field holding data's size before them. Returns the directory position of
    // that value field, 0 when the values are inline.
    static unsigned WriteTag(PDataNode entry, BaseReadWrite& directory, BaseReadWrite& data);
    // Adds the pointer entry of a sub-directory named name whose complete block (offsets relative
    // to the block's start at the listed positions) is in block, and moves the block into data.
    // Returns the directory position of the pointer's value field; 0 when name has no pointer tag.
    static unsigned WriteIfdTag(const QByteArray& name, BaseReadWrite& block, const std::vector<unsigned>& blockOffsets,
        BaseReadWrite& directory, BaseReadWrite& data, std::vector<unsigned>& dataFixups);

    // Keeps the XMP packet, unparsed, as root's "XMP" "XMLPacket". Always true.
    static bool ParseXMP(PContainerNode root, QByteArray packet);

    // Every embedded image of the tree that ReadMetaData filled from this stream, best first.
    std::list<ImageData_t> GetImageDataList(PContainerNode root);
    // The paths and sizes of the listed images whose kind shares a bit with mask.
    std::list<QByteArray> GetListOfImages(PContainerNode root, unsigned mask);
    std::list<std::pair<int, int>> GetSizesOfImages(PContainerNode root, unsigned mask);

protected:
    // Clears the per-walk bounds; the readers that start a walk of their own call it.
    void StartWalk();

private:
    // Counts the nesting of directory readers; past MaxDirectoryDepth a reader reads nothing.
    class DepthGuard
    {
    public:
        explicit DepthGuard(TagsFileStruct& tags)
            : m_tags(tags)
        {
            ++m_tags.m_depth;
        }
        ~DepthGuard() { --m_tags.m_depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
        bool allowed() const { return m_tags.m_depth <= MaxDirectoryDepth; }

    private:
        TagsFileStruct& m_tags;
    };

    void readIfdEntries(PContainerNode root, PContainerNode container, unsigned count, std::set<unsigned>& visited,
        unsigned base, unsigned& subIfdNumber, unsigned long long& jpegOffset, unsigned& jpegLength);
    void readEntryValues(PDataNode node, int type, unsigned count, const unsigned char field[4], unsigned base);
    QByteArray readValueBytes(unsigned long long position, unsigned long long size);
    // Whether another directory fits in this walk's bounds; records it in visited.
    bool enterDirectory(unsigned offset, std::set<unsigned>& visited);
    void fillImageRecord(PContainerNode container, ImageData_t& record, bool& kept);

    int m_depth = 0;
    unsigned m_entries = 0;
    unsigned long long m_valueBytes = 0;
};

// Orders the embedded-image list: full-size images and pages first by page number, then larger
// before smaller; reduced images after them; images known only by their directory last.
struct Greater
{
    bool operator()(const TagsFileStruct::ImageData_t& a, const TagsFileStruct::ImageData_t& b) const;
};

// An IPTC entry's name back to its record and dataset (record << 16 | dataset); false for names
// not written by name.
bool GetIPTCId(const MetaDataSection::Entry& entry, unsigned& id);

} // namespace Nuvra::Document::FileFormat
