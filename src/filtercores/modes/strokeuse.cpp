/*
 * Judges from one stroke snapshot whether it is uniform and whether the mode has strokes to act
 * on; an empty snapshot leaves the defaults.
 */
#include "filtercores/modes/strokeuse.h"

#include "datastorage/tiles/datachannel.h"

#include <cstdint>

namespace Nuvra::Document::Filters {

StrokeUse strokeUse(const DataUtils& utils, bool blurMode)
{
    const DataStorage::DataChannel snapshot = utils.strokeSnapshot(nullptr);
    StrokeUse use;
    if (snapshot.size().width <= 0 || snapshot.size().height <= 0)
        return use;
    std::uint8_t code = 0;
    use.uniform = snapshot.isMonotone(&code);
    // Mixed codes count as used without a search for the mode's own.
    use.used = !use.uniform || code == (blurMode ? DataUtils::CodeBlue : DataUtils::CodeRed);
    return use;
}

} // namespace Nuvra::Document::Filters
