#pragma once

// Commands that make documents from outside the workspace's transactions.
//
// A new document is built while nobody else holds it, by the file-load thread after a load or by
// the main window after a crop, and then handed to the workspace. The settings it takes (the
// resolution, the user's author and copyright texts) are read on the GUI thread and handed in
// as a value: the settings store belongs to that thread. The author comes only from what the
// user entered; the account's full name is never written into a document.

#include "base/sharedptr.h"
#include "datastorage/plane/pixelplane.h"
#include "document/layers/layertypes.h"
#include "document/snapshots.h"
#include "platform/applicationsettings.h"

#include <QtGui/QImage>

namespace Nuvra::Document {

class Layer;

class UserCommands
{
public:
    using PlaneHolder = SharedPtr<DataStorage::PixelPlane, CloneViaCopyConstructor>;

    // The name of the new layer and of its resolution records.
    static constexpr int FirstLayerNumber = 1;
    static constexpr int ResolutionUnitInch = 2;

    // Replaces `out` by one unnamed version whose root holds one layer of `kind` named "Layer 1"
    // (id 1, the active layer), with "/STD" metadata: the user's author and copyright when set,
    // the creation time and `dpi` (below 1: the settings' screen resolution) per inch.
    //
    // Kind 1 (raster) shows the plane, given an opaque Alpha when it has none; the plane is made
    // exclusive first, so the caller's copy shares it with the layer. A non-null thumbnail becomes
    // that of the root and the layer. Returns the layer, owned by the version. Any thread; the
    // list is empty when an allocation fails (the exception propagates).
    static Layer* CreateDocument(snapshots_t& out, eLayerType kind, PlaneHolder& plane, const QImage& thumbnail,
        int dpi, const Platform::NewDocumentSettings& settings);
    // The same with the settings read from the application's store: GUI thread only.
    static Layer* CreateDocument(
        snapshots_t& out, eLayerType kind, PlaneHolder& plane, const QImage& thumbnail, int dpi);
};

} // namespace Nuvra::Document
