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

#include "document/fileformat/basereadwrite.h"
#include "document/fileformat/metadatatree.h"
#include "document/metadatasection.h"
#include "document/scriptableptr.h"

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

    // Writes one directory at the end of the writer (tiffifdwriter.cpp): its data nodes as entries
    // named through the tag tables (ascending ids; names the tables do not know, and offsets that
    // belonged to the file read, are left out), then their values, then the sub-directories
    // "EXIF", "GPS" and "Interoperability" and the thumbnail bytes of "JPEGInterchangeFormatArray"
    // with their pointer entries. The next-directory link is written as 0 and its position
    // returned in linkPosition; pending collects positions still to be patched by the caller.
    // Offsets count from position 0 of the writer. False when the structure would pass 4 GB.
    static bool SaveTiffIfd(const PContainerNode& directory, BaseReadWrite& writer, std::vector<unsigned>& pending,
        unsigned& linkPosition);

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
