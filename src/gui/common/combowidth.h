#pragma once

// Keeps a combo box at least as wide as its style needs to show each item's text whole. The combo
// box's own size hint measures the texts' ink, narrower than the advance they are drawn with, and
// only once for items that change afterwards (a translation); call it again after the items change.
// The width follows the box's font and style by itself (a change of the interface scale).

class QComboBox;

namespace Nuvra::GUI {

void keepComboItemsWhole(QComboBox* box);

} // namespace Nuvra::GUI
