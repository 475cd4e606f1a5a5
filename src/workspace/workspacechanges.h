#pragma once

#include <QtCore/QFlags>

namespace Nuvra::Document {

// What changed in a workspace, dispatched to the scene graph, the attached tool and filter and the
// listeners of WorkSpace::WorkSpaceChangeFlags.
enum eWorkSpaceChanges : unsigned {
    eWSC_Rebuild = 0x1, // rebuild the render tree (build mode 1)
    eWSC_RebuildMode2 = 0x2, // rebuild in build mode 2 (before eWSC_RebuildMode4)
    eWSC_WorkingChannels = 0x4,
    eWSC_SelectionDisplay = 0x8,
    eWSC_AllDetails = 0x10, // with eWSC_History: every detail bit below
    eWSC_DetailBits = 0x7e0, // layer and selection details, only passed on
    eWSC_History = 0x4000,
    eWSC_ActiveGroup = 0x8000, // added: the active undo group changed
    eWSC_Rollback = 0x10000,
    eWSC_Document = 0x20000, // added: another document object is current
    eWSC_RemoveFilter = 0x40000,
    eWSC_RebuildMode4 = 0x80000,
    eWSC_DeliverNow = 0x100000,
    eWSC_ApplyPending = 0x200000,
    eWSC_ToolsAndFilters = 0x400000,
    eWSC_Resolution = 0x800000,
    eWSC_Guides = 0x1000000,
};
Q_DECLARE_FLAGS(WorkSpaceChangeFlags, eWorkSpaceChanges)

// The sets the workspace itself sends.
inline constexpr unsigned WorkSpaceRollbackChanges = eWSC_Rebuild | eWSC_AllDetails | eWSC_History | eWSC_Rollback;
inline constexpr unsigned WorkSpaceUndoPositionChanges = eWSC_AllDetails | eWSC_History;
inline constexpr unsigned WorkSpaceActiveLayerChanges = 0xc5;
// A selection added, added and made active, or its raster replaced or reused.
inline constexpr unsigned WorkSpaceSelectionAddedChanges = 0x100;
inline constexpr unsigned WorkSpaceSelectionActivatedChanges = 0x700;
inline constexpr unsigned WorkSpaceSelectionRasterChanges = 0x600;
inline constexpr unsigned WorkSpaceDocumentsSetChanges
    = eWSC_Rebuild | eWSC_WorkingChannels | eWSC_AllDetails | eWSC_History;

// The kind of work that keeps a workspace busy (the top of its busy stack).
enum eBusyMode : int {
    eBusyNone = 0,
    eBusyGuides = 5,
    eBusyFilter = 0x12,
    // Not a mode: given to BeginTransaction, asks to merge with the previous step of the same name.
    eBusyMergeFlag = 0x20,
};

} // namespace Nuvra::Document

Q_DECLARE_OPERATORS_FOR_FLAGS(Nuvra::Document::WorkSpaceChangeFlags)
