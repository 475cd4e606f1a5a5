// The guides a document's metadata holds: any text must give only finite guides of the
// orientation asked, and never crash.

#include "workspace/guidesmetadata.h"

#include <QtCore/QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<Nuvra::DataView::Guideline> guides;
    Nuvra::Document::_InvokeGuides(Qt::Vertical, QVariant(text), guides);
    for (const auto& g : guides) {
        if (!std::isfinite(g.position) || g.orientation != Qt::Vertical)
            std::abort();
        // What is read back must be stored the same way.
        const QString item = Nuvra::Document::GuideItem(g.position);
        if (!item.endsWith(QLatin1Char(';')))
            std::abort();
    }
    return 0;
}
