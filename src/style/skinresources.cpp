#include "style/skinresources.h"

#include "style/skinarchive.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>

namespace Nuvra::Style {

namespace {

QList<const SkinArchive*>& archives()
{
    static QList<const SkinArchive*> list;
    return list;
}

const SkinArchive* newestArchive()
{
    return archives().isEmpty() ? nullptr : archives().last();
}

bool isArchivePath(const QString& path)
{
    return path.startsWith(QLatin1Char('$'));
}

QString memberName(const QString& path)
{
    return path.mid(2);
}

} // namespace

void registerSkinArchive(const SkinArchive* archive)
{
    archives().append(archive);
}

void unregisterSkinArchive(const SkinArchive* archive)
{
    archives().removeAll(archive);
}

bool readStyleResource(const QString& path, QByteArray* bytes)
{
    if (path.isEmpty())
        return false;
    if (isArchivePath(path)) {
        const SkinArchive* archive = newestArchive();
        const QString name = memberName(path);
        if (!archive || name.isEmpty() || !archive->contains(name))
            return false;
        *bytes = archive->member(name);
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > MaxStyleResourceSize)
        return false;
    QByteArray data = file.read(MaxStyleResourceSize + 1);
    if (file.error() != QFileDevice::NoError || data.size() > MaxStyleResourceSize)
        return false;
    *bytes = std::move(data);
    return true;
}

bool styleResourceExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (isArchivePath(path)) {
        const SkinArchive* archive = newestArchive();
        const QString name = memberName(path);
        return archive && !name.isEmpty() && archive->contains(name) && !name.endsWith(QLatin1Char('/'));
    }
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

} // namespace Nuvra::Style
