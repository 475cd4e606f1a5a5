#pragma once

// The codes shared by the image window, its layout and its multi viewport: how the before and
// after views are arranged and which of them is meant. The mode and direction values are those of
// the split-view panel's window interface, so both sides speak the same numbers.

#include "base/geometry.h"
#include "gui/splitview/splitviewhost.h"

namespace Nuvra::DataView {

using Nuvra::Detail::DPoint;
using Nuvra::Detail::DRect;
using Nuvra::Detail::IPoint;
using Nuvra::Detail::IRect;
using Nuvra::Detail::ISize;

// 0 one view; 1 tabbed (one of two visible); 2 divided (two halves of one combined view);
// 3 twin (two views of the same region, each of its own image).
using eSplitMode = GUI::eSplitMode;
inline constexpr eSplitMode SplitModeSingle = GUI::SplitNone;
inline constexpr eSplitMode SplitModeTabbed = GUI::SplitTabs;
inline constexpr eSplitMode SplitModeDivided = GUI::SplitSingle;
inline constexpr eSplitMode SplitModeTwin = GUI::SplitDouble;

// 0 left and right of a vertical splitter; 1 above and below a horizontal one.
using eSplitDirection = GUI::eSplitDirection;
inline constexpr eSplitDirection SplitLeftRight = GUI::SplitVertical;
inline constexpr eSplitDirection SplitTopBottom = GUI::SplitHorizontal;

enum eSplitIndex : int { SplitMaster = 0, SplitSlave = 1, SplitNoView = 2 };

enum eSyncVpSignal : int { SyncBaseImage = 1, SyncZoomed = 2, SyncMoved = 4, SyncSized = 8 };
using eSyncVpSignals = int;

} // namespace Nuvra::DataView
