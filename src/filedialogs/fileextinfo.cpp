/*
 * Builds shared file records that can tell a broken link from a real file and whether letter case
 * matters in names beside it. The case answer comes from the type of the volume holding the file.
 */
#include "filedialogs/fileextinfo.h"

#include "filedialogs/pathdisplay.h"

#include <QtCore/QStorageInfo>

namespace Nuvra::Document::FileFormat {

namespace {

// File systems that fold case (as the kernel or the FUSE driver mounts them by default).
constexpr const char* CaseFoldingFileSystems[] = {
    "vfat",
    "msdos",
    "exfat",
    "ntfs",
    "ntfs3",
    "fuseblk",
    "cifs",
    "smb3",
    "smbfs",
    "hfs",
    "hfsplus",
    "iso9660",
};

} // namespace

bool IsCaseSensitiveFileSystem(const QByteArray& type)
{
    for (const char* folding : CaseFoldingFileSystems) {
        if (type == folding)
            return false;
    }
    // Types not listed count as case sensitive: "ext4" gives true, "vfat" false.
    return true;
}

FileExtInfo::FileExtInfo(const QFileInfo& info, const QString& type, const QIcon& icon)
    : m_fileInfo(info)
    , m_icon(icon)
    , m_type(type)
    , m_displayName(info.filePath().isEmpty() ? QString() : GetDisplayName(info))
{
}

bool FileExtInfo::isSystem() const
{
    // exists() follows the link, so it is false when the target is gone, while isSymLink() looks
    // at the link itself.
    return !m_fileInfo.exists() && m_fileInfo.isSymLink();
}

bool FileExtInfo::isCaseSensitive() const
{
    if (!m_caseSensitive) {
        const QStorageInfo storage(m_fileInfo.absoluteFilePath());
        // A volume that can't be determined counts as case sensitive, and that answer is kept as
        // well.
        m_caseSensitive = !storage.isValid() || IsCaseSensitiveFileSystem(storage.fileSystemType());
    }
    return *m_caseSensitive;
}

// Allocates a record even for no file, so operator-> has something to reach.
PFileExtInfo::PFileExtInfo()
    : m_info(std::make_shared<FileExtInfo>(QFileInfo(), QString(), QIcon()))
{
}

PFileExtInfo::PFileExtInfo(const QFileInfo& info, const QString& type, const QIcon& icon)
    : m_info(std::make_shared<FileExtInfo>(info, type, icon))
{
}

} // namespace Nuvra::Document::FileFormat
