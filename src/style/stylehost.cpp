#include "style/stylehost.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

namespace Nuvra::Style {

StyleHost* StyleHost::instance()
{
    return dynamic_cast<StyleHost*>(QCoreApplication::instance());
}

QIcon StyleHost::loadApplicationIcon(const QString& prefix)
{
    QIcon icon;
    for (int size : ApplicationIconSizes) {
        const QString file = prefix + QStringLiteral("%1x%1.png").arg(size);
        if (QFileInfo::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

} // namespace Nuvra::Style
