#include "workspace/guidesmetadata.h"

#include <QtCore/QStringList>

#include <cmath>

namespace Nuvra::Document {

const char* GuidesKey(int orientation)
{
    return orientation == Qt::Vertical ? GuidesVerticalKey : GuidesHorizontalKey;
}

QString GuideItem(double position)
{
    return QStringLiteral("%1;").arg(position, 0, 'g', -1);
}

void _InvokeGuides(Qt::Orientation orientation, const QVariant& value, std::vector<DataView::Guideline>& out)
{
    if (!value.isValid())
        return;
    const QStringList items = value.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts, Qt::CaseSensitive);
    for (const QString& item : items) {
        bool ok = false;
        const double position = item.toDouble(&ok);
        // A stored text comes from a file: a position that is no finite number draws nothing sane.
        if (ok && std::isfinite(position))
            out.push_back(DataView::Guideline { position, int(orientation) });
    }
}

} // namespace Nuvra::Document
