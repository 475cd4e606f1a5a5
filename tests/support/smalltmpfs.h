#pragma once

// A small disk that fills: a tmpfs of `bytes` mounted on a new temporary folder, for tests of
// writers that must notice a full disk (ENOSPC). Only a process that may mount (root, or one with
// CAP_SYS_ADMIN) gets one; elsewhere mounted() is false and the folder is an ordinary one, and the
// test stands in with a FileSizeLimit (support/filesizelimit.h). The tmpfs goes with the object,
// also while a file on it is still open.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <cstddef>

#include <sys/mount.h>

namespace Nuvra::Test {

class SmallTmpfs
{
public:
    explicit SmallTmpfs(std::size_t bytes)
    {
        if (!m_dir.isValid())
            return;
        const QByteArray options = "size=" + QByteArray::number(qulonglong(bytes)) + ",mode=0700";
        m_mounted = ::mount("nuvra-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                        MS_NOSUID | MS_NODEV | MS_NOEXEC, options.constData())
            == 0;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace Nuvra::Test
