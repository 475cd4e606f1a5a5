#pragma once

// The record the file dialogs' model keeps for every file it shows: the file, its icon and kind
// text from the icon provider, the image summary (filled in place when the lister has read it),
// the process's own rights on it and the name the desktop shows.
//
// Records are shared between the model's nodes and the lister's pending requests; all of them
// live on the GUI thread.

#include "formats/formatfeatures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QIcon>

#include <memory>
#include <optional>

namespace Nuvra::Document::FileFormat {

class FileExtInfo
{
public:
    FileExtInfo(const QFileInfo& info, const QString& type, const QIcon& icon);

    const QFileInfo& fileInfo() const { return m_fileInfo; }
    QIcon icon() const { return m_icon; }
    QString type() const { return m_type; }
    PImageInfoStruct imageInfo() const { return m_imageInfo; }
    QFile::Permissions permissions() const { return m_permissions; }
    void setPermissions(QFile::Permissions permissions) { m_permissions = permissions; }
    QString displayName() const { return m_displayName; }

    // A dangling symbolic link.
    bool isSystem() const;
    // Whether names on this file's file system differ by case; asked once per record.
    bool isCaseSensitive() const;

private:
    QFileInfo m_fileInfo;
    QIcon m_icon;
    QString m_type;
    PImageInfoStruct m_imageInfo;
    QFile::Permissions m_permissions;
    QString m_displayName;
    mutable std::optional<bool> m_caseSensitive;
};

// Whether names on a file system of this type (QStorageInfo::fileSystemType) differ by case.
bool IsCaseSensitiveFileSystem(const QByteArray& type);

class PFileExtInfo
{
public:
    // A record of no file.
    PFileExtInfo();
    PFileExtInfo(const QFileInfo& info, const QString& type, const QIcon& icon);

    FileExtInfo* operator->() const noexcept { return m_info.get(); }
    FileExtInfo& operator*() const noexcept { return *m_info; }
    long useCount() const noexcept { return m_info.use_count(); }

private:
    std::shared_ptr<FileExtInfo> m_info;
};

} // namespace Nuvra::Document::FileFormat
