// Snapshot records: one document version with its size, channels, metadata, profile, layer tree
// and selections, and the profile record inside it.

#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"
#include "formats/nuvra/snapshotstruct.h"

#include "formats/fileformatbase.h"
#include "formats/fileformaterror.h"

#include "base/types.h"
#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "document/selection/selection.h"
#include "document/snapshots.h"

#include <QtCore/QBuffer>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace NuvraFormat;

namespace {

// An ICC profile larger than this is damage.
constexpr unsigned MaxProfileBytes = 64u << 20;
// The unit codes follow the TIFF and EXIF ResolutionUnit numbering. Any other unit, such as 1 for
// no absolute unit, is handled as if there were no resolution.
constexpr unsigned ResolutionPerInch = 2;
constexpr unsigned ResolutionPerCentimetre = 3;

unsigned channelMask(const DataStorage::ChannelSet& set)
{
    // Bit n stands for channel code n: a set with the codes 0, 1 and 2 gives 7. This needs every
    // code to be below 32.
    unsigned mask = 0;
    for (int code = 0; code < DataStorage::ChannelCodeCount; ++code)
        if (set.hasChannel(code))
            mask |= 1u << code;
    return mask;
}

DataStorage::ChannelSet channelsOfMask(unsigned mask)
{
    // The inverse of channelMask; bits without a channel code have no effect.
    DataStorage::ChannelSet set;
    for (int code = 0; code < DataStorage::ChannelCodeCount; ++code)
        if (mask & (1u << code))
            set.addChannel(code);
    return set;
}

struct SnapshotHeader
{
    // The members stand in the order in which the record stores them, ahead of the tagged parts.
    QString name;
    unsigned width = 0;
    unsigned height = 0;
    unsigned mask = 0;
    int type = 0;
    unsigned activeSelection = 0;
};

SnapshotHeader readHeader(BlockFileStruct& view)
{
    // The reads must follow the order of the writes in WriteSnapshot. Afterwards the position is
    // on the first byte behind the header, which callers take as the base for the table's offsets,
    // so nothing may be read in between.
    SnapshotHeader h;
    h.name = view.ReadText();
    h.width = view.ReadLong();
    h.height = view.ReadLong();
    h.mask = view.ReadLong();
    // The type can be negative and is stored as one byte, so it has to pass through signed char:
    // the byte 0xFC is -4, not 252.
    h.type = static_cast<signed char>(view.GetChar());
    h.activeSelection = view.ReadLong();
    return h;
}

// A document's side and its channel type must be what a document can hold.
void checkDocument(const SnapshotHeader& h, const TilesDump& dump)
{
    const bool knownType = h.type >= DataStorage::TypeDouble && h.type <= DataStorage::TypeU8;
    // The sides are later cast to int, hence the limit on each. The area is computed in 64 bits
    // because 65536 * 65536 would wrap to 0 in 32 bits and pass the limit.
    if (!knownType || h.width > 0x7FFFFFFFu || h.height > 0x7FFFFFFFu
        || static_cast<unsigned long long>(h.width) * h.height > dump.pixelLimit)
        throw FileFormatError::translated(DamagedFileText);
}

} // namespace

// ---- writing --------------------------------------------------------------------------------------

long NuvraFileStruct::WriteResolution(const shared_ptr<MetaData>& metadata)
{
    // Each early return gives 0 before anything is written, and WriteSnapshot then adds no table
    // entry. The "/STD" section is excluded from the metadata record, so this record is what
    // carries its resolution.
    if (!metadata)
        return 0;
    const shared_ptr<MetaDataSection>& section = metadata->GetSection("/STD");
    if (!section || !section->IsExistValue("XResolution") || !section->IsExistValue("YResolution")
        || !section->IsExistValue("ResolutionUnit"))
        return 0;
    const double x = section->GetValue("XResolution").toDouble();
    const double y = section->GetValue("YResolution").toDouble();
    const unsigned unit = section->GetValue("ResolutionUnit").toUInt();
    // The condition is phrased as what must hold and then negated, so NaN, infinity, zero and
    // negative values are all refused.
    if (!(std::isfinite(x) && x > 0 && std::isfinite(y) && y > 0)
        || (unit != ResolutionPerInch && unit != ResolutionPerCentimetre))
        return 0;
    long bytes = long(WriteDouble(x));
    bytes += long(WriteDouble(y));
    bytes += long(WriteLong(unit));
    return bytes;
}

long NuvraFileStruct::WriteProfile(const SmartPtr<CMM::cProfile>& profile)
{
    if (!profile)
        return 0;
    // The profile is saved to memory first, because its size has to precede the encoded bytes. A
    // profile that fails to save or is empty leaves the file untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    if (!profile->Save(buffer) || bytes.isEmpty())
        return 0;
    // The profile is packed with a codec of its own. The previous one is put back both after
    // success and when the encoding throws, since later records written through this object would
    // otherwise use the wrong codec.
    const std::shared_ptr<Codecs::BaseCodec> saved = GetCodec();
    SetCodec(MakeNuvraCodec(CodecZipPredictor, this));
    long written = long(WriteLong(unsigned(bytes.size())));
    try {
        written += WriteEncoded(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
    } catch (...) {
        SetCodec(saved);
        throw;
    }
    SetCodec(saved);
    return written;
}

long NuvraFileStruct::WriteSnapshot(const SnapshotStruct& snapshot, bool exif, bool profile)
{
    long long bytes = WriteText(snapshot.name);
    bytes += WriteLong(unsigned(snapshot.size.width));
    bytes += WriteLong(unsigned(snapshot.size.height));
    bytes += WriteLong(channelMask(snapshot.channels));
    bytes += PutChar(static_cast<unsigned char>(static_cast<signed char>(snapshot.channelType))) ? 1 : 0;
    bytes += WriteLong(snapshot.activeSelection);
    TagEntries entries;
    // The length is computed by the argument, so the part is already in the file when this runs. A
    // part of length 0 gets no entry, and the rest are listed in the order of writing.
    auto add = [&](unsigned tag, long long length) {
        if (length != 0)
            entries.emplace_back(tag, length);
        bytes += length;
    };
    add(TagSnapshotMetaData, WriteMetaData(snapshot.metadata, exif));
    add(TagResolution, WriteResolution(snapshot.metadata));
    // Without this record, ReadSnapshot falls back on the standard profile of the colour space.
    if (profile && snapshot.profile)
        add(TagProfile, WriteProfile(snapshot.profile));
    // This part is the one the reader insists on: a snapshot without a layer group is rejected as
    // damaged.
    add(TagLayerGroup, WriteLayer(snapshot.root));
    for (const shared_ptr<Selection>& selection : snapshot.selections)
        if (selection)
            add(TagSelection, WriteSelection(selection));
    bytes += WriteTagsTable(entries);
    return long(bytes);
}

// ---- reading --------------------------------------------------------------------------------------

bool BlockFileStruct::ReadResolution(double& x, double& y, unsigned& unit)
{
    Seek(0);
    const double rx = ReadDouble();
    const double ry = ReadDouble();
    const unsigned u = ReadLong();
    // The outputs are assigned only after all three values have passed, so on failure the caller's
    // variables keep what they had.
    if (!(std::isfinite(rx) && rx > 0 && std::isfinite(ry) && ry > 0)
        || (u != ResolutionPerInch && u != ResolutionPerCentimetre))
        return false;
    x = rx;
    y = ry;
    unit = u;
    return true;
}

bool BlockFileStruct::ReadProfile(SmartPtr<CMM::cProfile>& profile)
{
    // The codec stays set on this object. The callers here open a separate view for the profile
    // record, so their own codec is not affected.
    SetCodec(MakeNuvraCodec(CodecZipPredictor, this));
    Seek(0);
    // A stored size of 2^31 or more turns negative here and is refused with std::length_error,
    // before the other limits are tested.
    const int count = int(ReadLong());
    if (count < 0)
        throw std::length_error("negative profile size");
    // zlib expands at most about 1032 : 1.
    const unsigned long long reachable = static_cast<unsigned long long>(Remaining()) * 1032ull + 64ull;
    if (unsigned(count) > MaxProfileBytes || unsigned(count) > reachable)
        throw FileFormatError::translated(DamagedFileText);
    // The extra byte keeps the buffer from being empty when the size is 0.
    std::vector<unsigned char> bytes(std::size_t(count) + 1);
    const int got = count == 0 ? 0 : ReadDecoded(bytes.data(), unsigned(count));
    // Too little data leaves the caller's profile unchanged, while data that does not load as a
    // profile clears it further down.
    if (got < count)
        return false;
    SmartPtr<CMM::cProfile> loaded(new CMM::cProfile);
    if (loaded->Load(bytes.data(), static_cast<unsigned long>(count))) {
        profile = loaded;
        return true;
    }
    profile = SmartPtr<CMM::cProfile>();
    return false;
}

namespace {

// The stored resolution into the "/STD" section, when the snapshot has a record of it.
void readResolutionInto(BlockFileStruct& view, long long base, const BlockFileStruct::Table& table, MetaData& metadata)
{
    const BlockFileStruct::TableElement* entry = BlockFileStruct::FindFirst(table, TagResolution);
    if (!entry)
        return;
    BlockFileStruct record(view, base, *entry);
    double x = 0, y = 0;
    unsigned unit = 0;
    if (!record.ReadResolution(x, y, unit))
        return;
    // The section is fetched for writing by path, in the form that WriteResolution looks up when
    // the document is saved again.
    shared_ptr<MetaDataSection>& section = metadata.rwGetSection("/STD");
    MetaDataSection& own = *section.ExclusiveData();
    own.SetValue("XResolution", x);
    own.SetValue("YResolution", y);
    own.SetValue("ResolutionUnit", int(unit));
}

} // namespace

void BlockFileStruct::ReadSnapshot(TilesDump& dump, snapshots_t& snapshots, DataStorage::ProgressData* progress)
{
    const Table table = ReadTable();
    Seek(0);
    const SnapshotHeader header = readHeader(*this);
    // The check comes before the document is given its size and before any tile is read.
    checkDocument(header, dump);
    const long long base = Position();

    shared_ptr<DocumentData> document(new DocumentData);
    DocumentData& doc = *document.ExclusiveData();
    // Bits above the last channel code are cut off, so an unknown channel is dropped and not
    // treated as damage.
    doc.SetChannelSet(channelsOfMask(header.mask & ((1u << DataStorage::ChannelCodeCount) - 1)));
    doc.SetChannelType(header.type);
    doc.SetSize(SizeT<int>(int(header.width), int(header.height)));

    shared_ptr<MetaData> metadata(new MetaData);
    if (const TableElement* entry = FindFirst(table, TagSnapshotMetaData)) {
        BlockFileStruct view(*this, base, *entry);
        view.ReadMetaData(dump, metadata);
    }
    if (!metadata)
        metadata = shared_ptr<MetaData>(new MetaData);
    // Runs after the metadata record, and also without one, because the resolution has a record of
    // its own and needs a metadata object to go into.
    readResolutionInto(*this, base, table, *metadata.ExclusiveData());
    doc.SetMetaData(metadata);

    SmartPtr<CMM::cProfile> profile;
    bool haveProfile = false;
    if (const TableElement* entry = FindFirst(table, TagProfile)) {
        BlockFileStruct view(*this, base, *entry);
        haveProfile = view.ReadProfile(profile);
    }
    // A stored copy of the standard profile becomes that profile again, so that colours meet it
    // as they did before the save.
    if (haveProfile && profile)
        FileFormatBase::VerificationProfile(profile, doc.GetChannelSet().colorSpace());
    else
        profile = FileFormatBase::StandardProfile(doc.GetChannelSet().colorSpace());
    doc.SetProfile(profile);

    const TableElement* root = FindFirst(table, TagLayerGroup);
    if (!root)
        throw FileFormatError::translated(DamagedFileText);
    // ReadLayerGroup fills this while the tree is built; it is applied once the snapshot is in the
    // list.
    ActiveLayers active;
    {
        BlockFileStruct view(*this, base, *root);
        view.ReadLayerGroup(dump, doc, active, 0, progress);
    }

    unsigned previous = 0;
    unsigned activeSelection = 0;
    for (const TableElement& e : table) {
        if (e.tag != TagSelection)
            continue;
        BlockFileStruct view(*this, base, e);
        shared_ptr<Selection> selection(new Selection);
        view.ReadSelection(dump, *selection.ExclusiveData());
        // The first selection is inserted with no neighbour and each later one after its
        // predecessor, which keeps the order of the file. Records with other tags are passed over.
        const unsigned id = doc.AddSelection(selection, previous, previous ? eInsertAfter : eInsertBefore);
        // If no returned id equals the stored one, the active selection stays 0.
        if (id == header.activeSelection)
            activeSelection = id;
        previous = id;
    }
    doc.SetActiveSelection(activeSelection);

    // The snapshot joins the list only when all its parts have been read, so an exception before
    // this point leaves the list as it was.
    snapshots.snapshots.push_back(SnapshotInfo { document, header.name });
    if (!active.ids.empty())
        snapshots.snapshots.back().SetActiveLayers(active);
}

void BlockFileStruct::ReadSnapshot(TilesDump& dump, SmartPtr<CMM::cProfile>& profile, shared_ptr<MetaData>& metadata)
{
    const Table table = ReadTable();
    Seek(0);
    // The values are not needed; the call moves the position to the base of the tagged parts. This
    // overload fetches just profile and metadata, without building a document or reading layers.
    readHeader(*this);
    const long long base = Position();
    if (const TableElement* entry = FindFirst(table, TagProfile)) {
        BlockFileStruct view(*this, base, *entry);
        view.ReadProfile(profile);
    }
    if (const TableElement* entry = FindFirst(table, TagSnapshotMetaData)) {
        BlockFileStruct view(*this, base, *entry);
        view.ReadMetaData(dump, metadata);
    }
    // The resolution is added only to metadata that exists, whether the caller passed it in or the
    // record created it. This overload does not create an object for the resolution alone.
    if (metadata)
        readResolutionInto(*this, base, table, *metadata.ExclusiveData());
}

bool BlockFileStruct::ReadSnapshotInfo(ImageInfoStruct& info)
{
    Seek(0);
    ReadText();
    // Follows the same field order as readHeader but fills the caller's structure directly. Width,
    // height and channel data are already set when an unknown type makes the result false.
    info.width = int(ReadLong());
    info.height = int(ReadLong());
    const DataStorage::ChannelSet set = channelsOfMask(ReadLong());
    info.samplesPerPixel = set.count();
    info.colorSpace = set.colorSpace();
    const int t = static_cast<signed char>(GetChar());
    if (t < -4)
        return false;
    // Negative types count in powers of two: -1 gives 8 bits, -2 gives 16, -3 gives 32 and -4
    // gives 64. A type of zero or above is taken as a number of bytes, so 2 gives 16.
    info.bitsPerSample = t < 0 ? 8 * (1 << (-t - 1)) : 8 * t;
    ReadLong();
    return true;
}

} // namespace Nuvra::Document::FileFormat
