#include "style/skinresources.h"

#include "platform/regularfile.h"
#include "style/skinarchive.h"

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
    // A skin folder's file may be anything: a named pipe or a device must not hold the start-up.
    return Platform::ReadRegularFile(path, MaxStyleResourceSize, *bytes);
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
