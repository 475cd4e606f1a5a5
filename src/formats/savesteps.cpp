// The shared steps of saving: which features the data has and which the format loses, handing
// the data to the save-options record, and converting it to what the format stores.

#include "cmm/xform/managercmm.h"
#include "datastorage/color/cmmtransfer.h"
#include "datastorage/color/processingcmm.h"
#include "datastorage/plane/planeops.h"
#include "document/layers/layergroup.h"
#include "document/metadatasection.h"
#include "formats/fileformatbase.h"
#include "formats/filesaveoptionsbase.h"
#include "formats/layerscountvisitor.h"
#include "formats/opaquealpha.h"

#include <QtCore/QByteArrayList>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;

namespace {

// Sets the present bit, and the lost bit when the format cannot store the feature.
void markFeature(BaseCaps caps, BaseCaps& present, LostFeatures& lost, eBaseCaps bit, eLostFeatures lostBit)
{
    present |= bit;
    if (!caps.testFlag(bit))
        lost |= lostBit;
}

// Tells whether a profile is worth reporting as a feature. In CMYK it is in every case; in other
// spaces the registry's own profile for that space is not, so a plain document does not show a
// lost profile in a format that cannot embed one.
bool profileCounts(const ProfilePtr& profile, ColorSpace space)
{
    if (space == CsCMYK)
        return true;
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    // Identity, not content: only the registry's own object goes without an embedded profile.
    return profile != registry->Get(registry->ProfileName(space));
}

// Takes the name out of the list; whether it was there.
bool takeName(QByteArrayList& names, const char* name)
{
    return names.removeAll(QByteArray(name)) > 0;
}

void collectMetadata(const MetaData& metadata, BaseCaps caps, BaseCaps& present, LostFeatures& lost)
{
    const MetaDataSection& root = *metadata.Root();
    // Values placed directly in the root get past this test but mark nothing themselves: below,
    // only the names of the sections decide.
    if (root.Values().empty() && root.Sections().empty())
        return;
    QByteArrayList names;
    for (const shared_ptr<MetaDataSection>& section : root.Sections())
        names.append(section->Name());
    bool interchange = false;
    for (const char* name : { "EXIF", "IPTC", "XMP" })
        interchange = takeName(names, name) || interchange;
    takeName(names, "GPS");
    takeName(names, "TEXT");
    if (takeName(names, "STD") && !interchange) {
        const shared_ptr<MetaDataSection>& standard = metadata.GetSection("/STD");
        interchange = standard.get() && (standard->IsExistValue("Author") || standard->IsExistValue("Copyright"));
    }
    // TMP is dropped without a mark. Names still in the list after this are sections no
    // interchange block covers, so a single one is enough for the program-specific feature.
    takeName(names, "TMP");
    if (!names.isEmpty())
        markFeature(caps, present, lost, CapNuvraSpecific, LostNuvraSpecific);
    if (interchange)
        markFeature(caps, present, lost, CapExif, LostExif);
}

// The snapshot a save works on: the active one, the last one for a negative (or out of range)
// index, none in an empty list.
const SnapshotInfo* chosenSnapshot(const snapshots_t& snapshots)
{
    if (snapshots.snapshots.empty())
        return nullptr;
    // With three snapshots, active -1 gives index 2, and active 7 is cut down to 2 as well. The
    // empty list has to be ruled out before this, as size() - 1 would wrap around there.
    const size_t index = snapshots.active < 0 ? snapshots.snapshots.size() - 1 : size_t(snapshots.active);
    return &snapshots.snapshots[std::min(index, snapshots.snapshots.size() - 1)];
}

} // namespace

// Works out both sets from scratch, discarding what the caller had in them. Losses of colour space
// and channel type go straight into lost, having no capability bit; the other features pass
// through markFeature.
void FileFormatBase::CollectFeatures(const PixelPlane& plane, const ProfilePtr& profile,
    const shared_ptr<MetaData>& metadata, BaseCaps& present, LostFeatures& lost) const
{
    present = {};
    lost = {};
    const BaseCaps caps = FormatCaps();
    const ColorSpace space = plane.channelSet(FilterColor | FilterExtra).colorSpace();
    const ChannelType type = plane.colorChannelType();
    if (TrueColorSpace(space) != space)
        lost |= LostColorSpace;
    if (TrueChannelType(type) != type)
        lost |= LostChannelType;
    // A profile belongs to its colour space. When the format cannot store the space, the pixels
    // are converted anyway, so the profile is not reported as a second loss.
    if (profile && !lost.testFlag(LostColorSpace) && profileCounts(profile, space))
        markFeature(caps, present, lost, CapProfile, LostProfile);
    // An alpha channel that is opaque throughout changes nothing in the picture, so dropping it is
    // no loss.
    if (plane.hasChannel(ChAlpha) && !HasOpaqueAlpha(plane, true))
        markFeature(caps, present, lost, CapAlpha, LostAlpha);
    if (metadata.get())
        collectMetadata(*metadata, caps, present, lost);
}

void FileFormatBase::CollectFeatures(
    const snapshots_t& snapshots, const PixelPlane& plane, BaseCaps& present, LostFeatures& lost) const
{
    const SnapshotInfo* snapshot = chosenSnapshot(snapshots);
    const DocumentData* document = snapshot ? snapshot->document.get() : nullptr;
    if (!document) {
        CollectFeatures(plane, ProfilePtr(), shared_ptr<MetaData>(), present, lost);
        return;
    }
    // This call must come before the marks below, because it clears present and lost at its start.
    CollectFeatures(plane, document->GetProfile(), document->GetMetaData(), present, lost);
    const BaseCaps caps = FormatCaps();
    // A negative index still chooses the last snapshot to save, but does not count as use of the
    // snapshot feature.
    if (snapshots.active >= 0)
        markFeature(caps, present, lost, CapSnapshots, LostSnapshots);
    LayersCountVisitor counter;
    if (const LayerGroup* root = document->GetRoot().get())
        root->Accept(&counter);
    // One layer alone can be stored as a flat picture, so the feature begins with the second.
    if (counter.layers >= 2)
        markFeature(caps, present, lost, CapLayers, LostLayers);
    if (counter.ownLayers >= 1)
        markFeature(caps, present, lost, CapNuvraSpecific, LostNuvraSpecific);
}

// The profile parameter is unnamed because this version stores only the pixels and the metadata.
void FileFormatBase::FinalizeSaveOptions(
    SaveOptionsPtr& options, const PixelPlane& plane, const ProfilePtr&, const shared_ptr<MetaData>& metadata) const
{
    options->data = plane;
    options->metadata = metadata;
}

// The pixels are those of the plane handed in; the chosen snapshot contributes only its document's
// profile and metadata.
void FileFormatBase::FinalizeSaveOptions(
    SaveOptionsPtr& options, const snapshots_t& snapshots, const PixelPlane& plane) const
{
    const SnapshotInfo* snapshot = chosenSnapshot(snapshots);
    const DocumentData* document = snapshot ? snapshot->document.get() : nullptr;
    if (!document)
        FinalizeSaveOptions(options, plane, ProfilePtr(), shared_ptr<MetaData>());
    else
        FinalizeSaveOptions(options, plane, document->GetProfile(), document->GetMetaData());
}

// Brings the pixels in the record to what the format stores, replacing record.data in place. It
// relies on the present, used and lost features, so these must be set beforehand, as must the
// data. If nothing is lost and a present profile is also used, the pixels stay untouched.
void FileFormatBase::ConvertDataToCaps(const SaveOptionsPtr& options) const
{
    FileSaveOptionsBase& record = *options;
    const BaseCaps present = record.presentFeatures;
    const BaseCaps used = record.usedFeatures;
    const LostFeatures lost = record.lostFeatures;
    const bool keepsProfile = present.testFlag(CapProfile) && used.testFlag(CapProfile);
    // A profile that is present but not used needs a conversion too: without it the numbers would
    // stay in the profile's space while the file no longer says so.
    const bool convert = (lost & (LostProfile | LostColorSpace | LostChannelType))
        || (present.testFlag(CapProfile) && !used.testFlag(CapProfile));
    if (convert) {
        PixelPlane& source = record.data;
        const ChannelSet sourceSet = source.channelSet(FilterColor | FilterExtra);
        ChannelSet targetSet = TrueChannelSet(sourceSet);
        // Alpha follows the source here, whatever TrueChannelSet answered. If the format cannot
        // hold it, it is still needed for blending with white at the end.
        if (sourceSet.hasChannel(ChAlpha))
            targetSet.addChannel(ChAlpha);
        else
            targetSet.removeChannel(ChAlpha);
        PixelPlane target(targetSet, TrueChannelType(source.colorChannelType()), source.size(), ProfilePtr());
        const CMM::cProcessing::ptr_t conversion = tGetProcessingCMM(source, target);
        // When the profile is kept, the values must stay in its space, so they are only copied
        // into the new channel type and the profile goes along. The same path serves when there is
        // no conversion to apply.
        if (!conversion || keepsProfile) {
            copy(target, source, sourceSet, source.rect(), PointT<int>(0, 0));
            target.setProfile(source.profile());
        } else {
            copy(target, source, conversion.get(), source.rect(), PointT<int>(0, 0));
            // Alpha is coverage, not colour, so it is copied by itself beside the colour
            // conversion.
            if (targetSet.hasChannel(ChAlpha))
                copy(target, source, ChannelSet { ChAlpha }, source.rect(), PointT<int>(0, 0));
        }
        source.swap(target);
    }
    // Blending comes last so that it works on the pixels in their final colour space and channel
    // type. It does not depend on convert: a lost alpha alone brings the record here with its data
    // as it was.
    if (record.lostFeatures.testFlag(LostAlpha))
        UniteWithWhite(record.data);
}

} // namespace Nuvra::Document::FileFormat
