#pragma once

// How a document keeps its guides: the metadata section "/NUVRA" holds "GuidelinesHorz" and
// "GuidelinesVert", each a text of positions in creation order, every position followed by ";".
// Reading is lenient (a stored text may come from any file): empty and unreadable items are
// skipped, never an error.

#include "dataview/assistant/guideline.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <vector>

namespace Nuvra::Document {

inline constexpr const char* GuidesSectionPath = "/NUVRA";
inline constexpr const char* GuidesHorizontalKey = "GuidelinesHorz";
inline constexpr const char* GuidesVerticalKey = "GuidelinesVert";

// The value name of a guide's orientation.
const char* GuidesKey(int orientation);

// The stored item of one guide: its position in the shortest exact form, then ";".
QString GuideItem(double position);

// Appends the guides stored in `value` with the orientation given.
void _InvokeGuides(Qt::Orientation orientation, const QVariant& value, std::vector<DataView::Guideline>& out);

} // namespace Nuvra::Document
