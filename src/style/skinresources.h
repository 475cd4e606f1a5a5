#pragma once

// The one way the styles read their resources (palettes and images): a path starting with "$"
// names a member of the newest open archive skin ("$/" followed by the member name), any other
// path a file or a Qt resource. Reads are limited in size, so a skin folder cannot make the style
// read a huge file into memory.
//
// Archive skins register their archive while they live; the newest one answers "$" paths, so
// that while a new archive skin is being applied its files come from the new archive. GUI thread
// only, like the styles.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace Nuvra::Style {

class SkinArchive;

// Largest resource read (bytes); the same as one archive member.
inline constexpr qint64 MaxStyleResourceSize = qint64(16) << 20;

// The resource's bytes; false when it does not exist, cannot be read or is too large.
bool readStyleResource(const QString& path, QByteArray* bytes);
bool styleResourceExists(const QString& path);

// Called by the archive skin that owns the archive, which must outlive its registration.
void registerSkinArchive(const SkinArchive* archive);
void unregisterSkinArchive(const SkinArchive* archive);

} // namespace Nuvra::Style
