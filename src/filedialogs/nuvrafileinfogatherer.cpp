#include "filedialogs/nuvrafileinfogatherer.h"

#include "platform/filenames.h"
#include "platform/foldernames.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QMimeDatabase>
#include <QtCore/QSet>

#include <algorithm>
#include <new>
#include <utility>

#include <vector>

#include <unistd.h>

namespace Nuvra::Document::FileFormat {

namespace {

using SummaryResult = std::pair<QString, PImageInfoStruct>;

// The folder's names that do not survive decoding. The directory iterator lists each of them
// under its decoded name, which may be another entry's name or none: those listings are dropped,
// and the names come again with their bad bytes kept (Platform::DecodeFileName).
struct UncarriedNames
{
    QStringList kept; // the names with their bad bytes kept
    QSet<QString> decoded; // what the iterator lists them as
    QSet<QString> carried; // the decoded names of the folder's other entries
};

UncarriedNames uncarriedNames(const QString& folder)
{
    UncarriedNames names;
    std::vector<QByteArray> all;
    if (!Platform::ListFolderNames(QFile::encodeName(folder), all))
        return names;
    const bool any = std::any_of(
        all.begin(), all.end(), [](const QByteArray& bytes) { return !Platform::IsCarriedFileName(bytes); });
    if (!any)
        return names;
    for (const QByteArray& bytes : all) {
        if (Platform::IsCarriedFileName(bytes)) {
            names.carried.insert(QFile::decodeName(bytes));
        } else {
            names.kept << Platform::DecodeFileName(bytes);
            names.decoded.insert(QFile::decodeName(bytes));
        }
    }
    return names;
}

} // namespace

QString qt_translate(const char* context, const char* sourceText, const char* disambiguation)
{
    return QCoreApplication::translate(context, sourceText, disambiguation);
}

NuvraFileInfoGatherer::NuvraFileInfoGatherer()
    : m_iconProvider(&m_defaultProvider)
    , m_watcher(new QFileSystemWatcher(this))
    , m_userId(getuid())
    , m_groupId(getgid())
{
    m_manager.SetSilentMode(true);
    KeepWhileAbandoned(m_registry);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &NuvraFileInfoGatherer::OnDirectoryChanged);
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), true);
}

NuvraFileInfoGatherer::~NuvraFileInfoGatherer()
{
    // The worker reads the members below; it must be gone before they are.
    StopJobContext();
}

void NuvraFileInfoGatherer::list(const QString& path)
{
    if (!path.isEmpty()) {
        bool cancel = false;
        {
            QMutexLocker lock(JobMutex());
            if (!m_watcher->directories().contains(path) && QFileInfo(path).isDir())
                m_watcher->addPath(path);
            cancel = !m_currentFolder.isEmpty() && m_currentFolder != path;
        }
        if (cancel)
            progress.setCanceled(true);
    }
    FillJobData(path.utf16(), KindFolder);
}

void NuvraFileInfoGatherer::OnDirectoryChanged(const QString& path)
{
    FillJobData(path.utf16(), KindFolder);
}

PFileExtInfo NuvraFileInfoGatherer::getInfo(const QFileInfo& info)
{
    QFileIconProvider* provider = nullptr;
    {
        QMutexLocker lock(JobMutex());
        provider = m_iconProvider;
    }
    // A name that did not survive decoding is not read: its decoded path may be another file.
    const bool carried = !Platform::HoldsUncarriedBytes(info.fileName());
    PFileExtInfo record(info, provider->type(info), carried ? provider->icon(info) : QIcon());
    record->setPermissions(translatePermissions(info));
    if (!info.isDir() && carried)
        FillJobData(&record, KindFile);
    return record;
}

void NuvraFileInfoGatherer::removePath(const QString& path)
{
    QMutexLocker lock(JobMutex());
    if (m_watcher->directories().contains(path))
        m_watcher->removePath(path);
}

QStringList NuvraFileInfoGatherer::watchedFolders() const
{
    QMutexLocker lock(JobMutex());
    return m_watcher->directories();
}

void NuvraFileInfoGatherer::setIconProvider(QFileIconProvider* provider)
{
    QMutexLocker lock(JobMutex());
    m_iconProvider = provider ? provider : &m_defaultProvider;
}

void NuvraFileInfoGatherer::MoveToBegin(const QString& path)
{
    QMutexLocker lock(JobMutex());
    for (auto it = m_fileQueue.begin(); it != m_fileQueue.end(); ++it) {
        const auto pending = m_pendingInfo.find(*it);
        if (pending == m_pendingInfo.end() || pending->second.useCount() == 1) {
            // The model dropped the file: its request goes.
            if (pending != m_pendingInfo.end())
                m_pendingInfo.erase(pending);
            m_fileQueue.erase(it);
            break;
        }
        if (*it == path) {
            m_fileQueue.move(it - m_fileQueue.begin(), 0);
            break;
        }
    }
    SetEnableJobContext(true);
}

void NuvraFileInfoGatherer::SetEnableJobContext(bool enable)
{
    progress.setCanceled(!enable);
    WorkJobContext::SetEnableJobContext(enable);
}

QFile::Permissions NuvraFileInfoGatherer::translatePermissions(const QFileInfo& info) const
{
    const QFile::Permissions given = info.permissions();
    QFile::Permissions result = given & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    const bool owner = info.ownerId() == m_userId;
    const bool group = info.groupId() == m_groupId;
    const struct
    {
        QFile::Permission user, other, owner, group;
    } rights[] = {
        { QFile::ReadUser, QFile::ReadOther, QFile::ReadOwner, QFile::ReadGroup },
        { QFile::WriteUser, QFile::WriteOther, QFile::WriteOwner, QFile::WriteGroup },
        { QFile::ExeUser, QFile::ExeOther, QFile::ExeOwner, QFile::ExeGroup },
    };
    for (const auto& right : rights) {
        if (given.testFlag(right.other) || (owner && given.testFlag(right.owner))
            || (group && given.testFlag(right.group)))
            result |= right.user;
    }
    return result;
}

void NuvraFileInfoGatherer::DoFillJobData(const void* data, int kind)
{
    if (kind == KindFolder) {
        // An empty path is a non-null empty text: the list of drives.
        QString folder = QString::fromUtf16(static_cast<const char16_t*>(data));
        if (folder.isNull())
            folder = QLatin1String("");
        m_folderQueue.prepend(folder);
    } else if (kind == KindFile) {
        const PFileExtInfo& record = *static_cast<const PFileExtInfo*>(data);
        const QString key = record->fileInfo().absoluteFilePath();
        m_pendingInfo.insert_or_assign(key, record);
        m_fileQueue.append(key);
    }
}

bool NuvraFileInfoGatherer::PrepareJobData()
{
    if (!m_folderQueue.isEmpty()) {
        m_currentFolder = m_folderQueue.takeFirst();
        return true;
    }
    if (!m_fileQueue.isEmpty()) {
        m_currentFile = m_fileQueue.takeFirst();
        return true;
    }
    return false;
}

void NuvraFileInfoGatherer::EvalJob()
{
    if (m_currentFolder.isNull())
        readSummary();
    else
        listFolder();
}

void NuvraFileInfoGatherer::readSummary()
{
    // The job's own copies: a job that the model abandons touches nothing of the gatherer after
    // its long calls.
    const QString file = m_currentFile;
    const std::shared_ptr<FileFormatManager> registry = m_registry;
    DataStorage::ProgressData* const record = &progress;
    if (!file.isEmpty()) {
        SummaryResult result(file, PImageInfoStruct());
        bool read = false;
        try {
            read = registry->GetImageInfo(file, *result.second, record);
        } catch (...) {
            // bad_alloc or anything else a reader let through: this file has no summary.
            read = false;
        }
        if (JobAbandoned())
            return;
        if (read)
            SendSignalToGUI(CodeSummary, &result);
    }
    m_currentFile = QString();
}

void NuvraFileInfoGatherer::listFolder()
{
    const QString folder = m_currentFolder;
    DataStorage::ProgressData* const record = &progress;
    QFileInfoList entries;
    if (folder.isEmpty()) {
        entries = QDir::drives();
    } else {
        const UncarriedNames uncarried = uncarriedNames(QDir::fromNativeSeparators(folder));
        QSet<QString> listedOnce;
        QDirIterator it(
            QDir::fromNativeSeparators(folder), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        int batch = FirstBatch;
        int countdown = FirstBatch;
        QSet<QString> suffixes;
        while (it.hasNext()) {
            it.next();
            if (JobAbandoned())
                return;
            if (uncarried.decoded.contains(it.fileName())) {
                // Listed once for the entry that really has the name, if one has it.
                if (!uncarried.carried.contains(it.fileName()) || listedOnce.contains(it.fileName()))
                    continue;
                listedOnce.insert(it.fileName());
            }
            // Fetched here, on the worker: the GUI thread then reads the cached values.
            const QFileInfo entry = it.fileInfo();
            (void)entry.lastModified();
            (void)entry.permissions();
            // The kind text of a type is read from the shared type database's files on first use
            // and kept there: read here, the GUI thread finds it at hand.
            if (!suffixes.contains(entry.suffix())) {
                suffixes.insert(entry.suffix());
                (void)QMimeDatabase().mimeTypeForFile(entry).comment();
            }
            entries.append(entry);
            if (countdown == 0 && it.hasNext()) {
                SendSignalToGUI(CodeList, &entries);
                batch *= 2;
                countdown = batch;
            } else {
                --countdown;
            }
            if (record->isCanceled()) {
                SendSignalToGUI(CodeCancelled, nullptr);
                break;
            }
        }
        if (!record->isCanceled()) {
            const QDir dir(QDir::fromNativeSeparators(folder));
            for (const QString& name : uncarried.kept)
                entries.append(QFileInfo(dir, name));
        }
    }
    if (JobAbandoned())
        return;
    SendSignalToGUI(CodeList, &entries);
    QMutexLocker lock(JobMutex());
    m_currentFolder = QString();
}

void NuvraFileInfoGatherer::SignalFromWorkThread(int code, const void* data)
{
    switch (code) {
    case CodeSummary: {
        const auto& result = *static_cast<const SummaryResult*>(data);
        const auto pending = m_pendingInfo.find(result.first);
        if (pending != m_pendingInfo.end()) {
            *pending->second->imageInfo() = *result.second;
            m_pendingInfo.erase(pending);
        }
        emit UpdateFile(result.first);
        break;
    }
    case CodeList:
        emit newListOfFiles(QString(m_currentFolder), *static_cast<const QFileInfoList*>(data));
        break;
    case CodeCancelled:
        m_folderQueue.append(QString(m_currentFolder));
        break;
    default:
        break;
    }
}

} // namespace Nuvra::Document::FileFormat
