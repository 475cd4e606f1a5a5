/*
 * Implements the scene graph interface without building or drawing anything. Calls of interest are
 * appended to public vectors or counted, and several queries answer from public fields that a test
 * sets beforehand. Each vector keeps the order of its own calls, but the order between calls of
 * different kinds is not recorded.
 */
#pragma once

// A scene graph that records what the workspace asks of it, for the workspace tests.

#include "document/scenegraph/workspacescenegraph.h"

#include <utility>
#include <vector>

namespace Nuvra::Document::Test {

// Some calls leave no trace: setting the active layer, the thumbnail request calls,
// UpdateInitLayerPtr and StopJobContext do nothing beyond returning a fixed value where one is
// due. A test that needs to see them has to add a record first.
class FakeSceneGraph : public WorkSpaceSceneGraph
{
public:
    // The object is kept as a bare address, so layers and selections can share the type. It is not
    // owned and may outlive its target: compare it, do not dereference it.
    struct PtrUpdate
    {
        unsigned id;
        const void* object;
        bool changed;
        int thumbnailCode;
    };
    // Shared by the three invalidation lists; fields that a call does not supply hold zero, false
    // or an empty value.
    struct Invalidation
    {
        unsigned id;
        DataStorage::ChannelSet channels;
        bool withRegion;
        int index; // effects only
        DataStorage::tRegion<int> region; // layers only, when given
    };

    std::vector<int> buildModes;
    unsigned buildResult = 0;
    // Set by the test alone. Validate() only raises its counter, so IsValidated() does not turn
    // true by itself.
    bool validated = false;
    int validations = 0;
    int clears = 0;
    bool thumbnailGeneration = false;
    DataStorage::ChannelSet working;
    std::vector<PtrUpdate> layerUpdates;
    std::vector<PtrUpdate> selectionUpdates;
    std::vector<Invalidation> layerInvalidations;
    std::vector<Invalidation> effectInvalidations;
    std::vector<Invalidation> selectionInvalidations;
    std::vector<unsigned> activeSelections;
    unsigned activeSelectionResult = 0;
    std::vector<unsigned> selectionThumbnails;
    std::vector<std::pair<unsigned, int>> layerThumbnails; // id, code

    // Counts the call and leaves the records as they are.
    void Clear() override { ++clears; }
    unsigned BuildTree(const shared_ptr<DocumentData>&, unsigned, const ActiveLayers&, int mode) override
    {
        buildModes.push_back(mode);
        return buildResult;
    }
    void UpdateInitLayerPtr() override { }
    bool IsValidated() const override { return validated; }
    void Validate(int) override { ++validations; }
    const DataStorage::ChannelSet& WorkingChannels() const override { return working; }
    // Reports true even when the channels are the same as before.
    bool SetWorkingChannels(const DataStorage::ChannelSet& channels) override
    {
        working = channels;
        return true;
    }
    bool WorksOnSingleChannel() const override { return false; }
    unsigned SetActiveLayer(const Layer*, int) override { return 0; }
    bool ThumbnailGeneration() const override { return thumbnailGeneration; }
    bool HasThumbnailRequests() const override { return false; }
    void DropThumbnailRequests() override { }
    void RemoveThumbnailRequest(int, unsigned) override { }
    void GenLayersThumbnail(const DocumentData*, unsigned id, int code) override
    {
        layerThumbnails.push_back({ id, code });
    }
    void UpdateLayersPtr(
        unsigned id, const Layer* layer, bool changed, const shared_ptr<DocumentData>&, int code) override
    {
        layerUpdates.push_back({ id, layer, changed, code });
    }
    void UpdateSelectionPtr(
        unsigned id, const Selection* selection, bool changed, const shared_ptr<DocumentData>&, int code) override
    {
        selectionUpdates.push_back({ id, selection, changed, code });
    }
    void InvalidateLayer(
        unsigned id, const DataStorage::ChannelSet& channels, const DataStorage::tRegion<int>* region) override
    {
        // The region is copied, since the pointer need not stay valid after the call. A null
        // pointer is stored as a default region, and withRegion tells the two apart.
        layerInvalidations.push_back(
            { id, channels, region != nullptr, 0, region ? *region : DataStorage::tRegion<int>() });
    }
    void InvalidateLayerEffects(unsigned id, int index, const DataStorage::ChannelSet& channels) override
    {
        effectInvalidations.push_back({ id, channels, false, index, {} });
    }
    void InvalidateSelection(unsigned id, const DataStorage::tRegion<int>* region) override
    {
        // Only the presence of a region is noted, not its extent: a call with one for id 7 is
        // stored as 7, no channels, true, 0 and an empty region.
        selectionInvalidations.push_back({ id, {}, region != nullptr, 0, {} });
    }
    unsigned SetActiveSelection(unsigned id) override
    {
        activeSelections.push_back(id);
        return activeSelectionResult;
    }
    void GenSelectionThumbnail(const DocumentData*, unsigned id) override { selectionThumbnails.push_back(id); }
    void StopJobContext() override { }
};

} // namespace Nuvra::Document::Test
