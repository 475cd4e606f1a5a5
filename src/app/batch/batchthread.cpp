#include "app/batch/batchthread.h"

#include "app/nuvraapplication.h"
#include "document/metadata.h"
#include "formats/bmp/filesaveoptionsbmp.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "formats/png/filesaveoptionspng.h"
#include "formats/savedby.h"
#include "formats/tiff/filesaveoptionstiff.h"
#include "platform/appvars.h"
#include "platform/filenames.h"
#include "platform/openfolder.h"
#include "platform/tsanannotate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMetaMethod>
#include <QtCore/QMultiHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QThreadStorage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <new>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace Nuvra {

using Document::FileFormat::FileFormatManager;
using Document::FileFormat::FileSaveOptionsBase;
using Document::FileFormat::SaveOptionsPtr;

namespace {

qint64 roundedDiv(qint64 value, qint64 divisor)
{
    return static_cast<qint64>(std::llround(static_cast<double>(value) / static_cast<double>(divisor)));
}

// "name (2).ext", "name (3).ext", ... for a name that is taken.
QString numberedName(const QString& base, const QString& extension, int number)
{
    return QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(extension);
}

// Whether a result may be saved at path: nothing there yet, or a regular file to replace. A save
// would follow a link (to a file or to nothing) out of the target folder, and put a file in the
// place of a folder, a pipe or a device.
bool writableResult(const QString& path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && (!info.exists() || info.isFile());
}

// The first link on the way from the folder `root` down to `path`, which lies inside it; empty
// when there is none. Nothing is written through it.
QString linkOnTheWay(const QString& root, const QString& path)
{
    QString at = root;
    for (const QStringView part : QStringView(path).mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/');
        at += part;
        if (QFileInfo(at).isSymLink())
            return at;
    }
    return QString();
}

QString throughLinkText(const QString& link)
{
    return QCoreApplication::translate("Batching", "%1 is a symbolic link; nothing is written through it.").arg(link);
}

// Why a folder on the way to a result could not be opened at the moment of writing.
QString folderRefusalText(const Platform::OpenFolder::Refusal& refusal)
{
    return refusal.link.isEmpty() ? qt_error_string(refusal.error) : throughLinkText(refusal.link);
}

// The suffix that results beside their sources carry: "_" and the application's name.
QString sameFolderSuffix()
{
    return QStringLiteral("_%1").arg(AppVars::applicationName().remove(QLatin1Char(' ')));
}

QString baseOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace

BatchThread::BatchThread(QObject* parent)
    : QThread(parent)
{
    progress.setBar(0, BarRange);
}

BatchThread::~BatchThread()
{
    setCancel();
    wait();
    NUVRA_TSAN_ACQUIRE(this);
}

void BatchThread::setCancel()
{
    progress.setCanceled();
    const std::lock_guard lock(m_answerMutex);
    m_answerChanged.notify_all();
}

void BatchThread::answerReplace(bool replace)
{
    const std::lock_guard lock(m_answerMutex);
    m_answer = replace ? Answer::Replace : Answer::Keep;
    m_answerChanged.notify_all();
}

int BatchThread::jpegQualityOf(int mode) noexcept
{
    return SaveModeOf(mode).jpegQuality;
}

QString BatchThread::timeRemainingText(qint64 elapsedMs, qint64 totalBytes, qint64 doneBytes)
{
    if (doneBytes <= 0)
        return QString();
    const double remainingMs
        = static_cast<double>(totalBytes) * static_cast<double>(elapsedMs) / static_cast<double>(doneBytes)
        - static_cast<double>(elapsedMs);
    const qint64 s = std::max<qint64>(0, std::llround(remainingMs / 1000.0));
    const QString head = QCoreApplication::translate("Batching", "Time remain");
    if (s < 60)
        return head + QStringLiteral(": %1 %2").arg(s).arg(QCoreApplication::translate("Batching", "sec"));
    if (s < 3600)
        return head
            + QStringLiteral(": %1 %2 %3 %4")
                  .arg(s / 60)
                  .arg(QCoreApplication::translate("Batching", "min"))
                  .arg(s % 60)
                  .arg(QCoreApplication::translate("Batching", "sec"));
    if (s < 86400) {
        const qint64 m = roundedDiv(s, 60);
        return head
            + QStringLiteral(": %1 %2 %3 %4")
                  .arg(m / 60)
                  .arg(QCoreApplication::translate("Batching", "hour(s)"))
                  .arg(m % 60)
                  .arg(QCoreApplication::translate("Batching", "min"));
    }
    const qint64 h = roundedDiv(s, 3600);
    return head
        + QStringLiteral(": %1 %2 %3 %4")
              .arg(h / 24)
              .arg(QCoreApplication::translate("Batching", "day(s)"))
              .arg(h % 24)
              .arg(QCoreApplication::translate("Batching", "hour(s)"));
}

void BatchThread::readSaveSettings()
{
    // The records read the store only on the GUI thread, so they are made here, once per writable
    // extension, and their choices copied onto each result's record on the worker.
    m_saveSettings.clear();
    m_settingsRegistry = std::make_unique<FileFormatManager>();
    m_settingsRegistry->SetSilentMode(true);
    const DataStorage::PixelPlane sample(
        DataStorage::ChannelSet::standardChannels(DataStorage::CsRGB, false), DataStorage::TypeU8, { 1, 1 });
    const Document::shared_ptr<Document::MetaData> none(new Document::MetaData());
    for (const FileFormatManager::CodecInfo& entry : m_settingsRegistry->ExtensionTable()) {
        const QString extension = entry.extension.toLower();
        if (m_saveSettings.count(extension)
            || !m_settingsRegistry->IsSupportedExtension(extension, FileFormatManager::ActionSave))
            continue;
        SaveOptionsPtr options
            = m_settingsRegistry->GetNativeSaveOptions(QStringLiteral("x.") + extension, sample, none);
        if (options)
            m_saveSettings.emplace(extension, options);
    }
}

void BatchThread::applySaveSettings(FileSaveOptionsBase& options) const
{
    using namespace Document::FileFormat;
    const auto found = m_saveSettings.find(ExtensionOfPath(options.targetPath).toLower());
    if (found == m_saveSettings.end())
        return;
    const FileSaveOptionsBase& stored = *found->second;
    const auto used = [&](eBaseCaps bit) { return stored.usedFeatures.testFlag(bit); };
    if (auto* jpeg = dynamic_cast<FileSaveOptionsJpeg*>(&options)) {
        const auto& from = dynamic_cast<const FileSaveOptionsJpeg&>(stored);
        jpeg->quality = from.quality;
        jpeg->SetUsedProfile(used(CapProfile));
        jpeg->SetUsedExif(used(CapExif));
    } else if (auto* png = dynamic_cast<FileSaveOptionsPNG*>(&options)) {
        const auto& from = dynamic_cast<const FileSaveOptionsPNG&>(stored);
        png->compression = from.compression;
        png->interlaced = from.interlaced;
        png->resolution = from.resolution;
        png->screenResolution = from.screenResolution;
        png->SetUsedAlpha(used(CapAlpha));
        png->SetUsedProfile(used(CapProfile));
        png->UpdateColorType();
    } else if (auto* bmp = dynamic_cast<FileSaveOptionsBMP*>(&options)) {
        const auto& from = dynamic_cast<const FileSaveOptionsBMP&>(stored);
        bmp->compress = from.compress;
        bmp->flipped = from.flipped;
        bmp->screenResolution = from.screenResolution;
        bmp->SetUsedAlpha(used(CapAlpha));
        // As the record's constructor: the bit depth follows alpha, compression the colour space.
        bmp->OptionsToLostFeatures();
    } else if (auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(&options)) {
        const auto& from = dynamic_cast<const FileSaveOptionsTiff&>(stored);
        tiff->planarConfig = from.planarConfig;
        tiff->jpegQuality = from.jpegQuality;
        tiff->compression = from.compression;
        tiff->byteOrder = from.byteOrder;
        tiff->SetUsedAlpha(used(CapAlpha));
        tiff->SetUsedProfile(used(CapProfile));
        tiff->SetUsedExif(used(CapExif));
    }
}

#if defined(NUVRA_TSAN_ENABLED)
namespace {

// Qt's end of a thread is invisible to the thread sanitizer. After run() returns, Qt still reads
// the thread object on the thread (the finished() signal looks up its queued receivers' argument
// types through metaObject()) before wait() returns; the thread's storage is destroyed after that
// signal, so a release from there covers everything the thread did with the object.
struct ReleaseAtThreadEnd
{
    const void* thread;
    ~ReleaseAtThreadEnd() { NUVRA_TSAN_RELEASE(thread); }
};

} // namespace
#endif

void BatchThread::run()
{
    try {
        runBatch();
    } catch (const std::bad_alloc&) {
        errorText = QCoreApplication::translate("PluginUI", "Memory insufficient.");
    }
    // Whoever deletes the thread or reads the results after wait() acquires this.
    NUVRA_TSAN_RELEASE(this);
#if defined(NUVRA_TSAN_ENABLED)
    static QThreadStorage<ReleaseAtThreadEnd*> end;
    end.setLocalData(new ReleaseAtThreadEnd { this });
#endif
}

bool BatchThread::scan(const QStringList& patterns, QList<s_scanNode>& nodes)
{
    const auto listFiles = [&](const QDir& dir) {
        s_scanNode node;
        node.dir = dir;
        node.files = dir.entryInfoList(patterns, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
        nodes.append(node);
        failUncarriedNames(dir, patterns);
    };
    const QDir source(sourceFolder);
    if (!recursive) {
        listFiles(source);
        return true;
    }
    QStringList stack { QFileInfo(sourceFolder).canonicalFilePath() };
    while (!stack.isEmpty()) {
        if (progress.isCanceled())
            return false;
        const QDir dir(stack.takeLast());
        listFiles(dir);
        const QString base = dir.canonicalPath();
        for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            // Links to folders stay out: they could lead back into the tree. A name Qt could not
            // decode leads nowhere; failUncarriedNames lists that folder.
            const QString path = base + QLatin1Char('/') + sub.fileName();
            if (!sub.isSymLink() && QFileInfo::exists(path))
                stack.append(path);
        }
    }
    return true;
}

void BatchThread::failUncarriedNames(const QDir& dir, const QStringList& patterns)
{
    // Qt's listing decodes such a name into one that names no file, and drops it unseen.
    const QString folder = dir.absolutePath();
    // Opened with open() rather than opendir(), so that ThreadSanitizer sees the descriptor made and
    // does not take its closedir for a race with an earlier holder of the number.
    const int fd = ::open(Platform::EncodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!listing) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    QList<std::pair<QString, bool>> names; // and whether it is a folder
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray bytes(entry->d_name);
        if (bytes.startsWith('.') || Platform::IsCarriedFileName(bytes))
            continue;
        const QString name = Platform::DecodeFileName(bytes);
        struct stat info
        {
        };
        // As Qt lists them: regular files, links to them too, by the patterns in any case; and in a
        // recursive run the folders the scan would enter, which are no links.
        if (QDir::match(patterns, Platform::ShownFileName(name))
            && ::fstatat(::dirfd(listing), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode))
            names.append({ name, false });
        else if (recursive && ::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISDIR(info.st_mode))
            names.append({ name, true });
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end(),
        [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto& [name, isFolder] : std::as_const(names)) {
        const QString path = folder + QLatin1Char('/') + name;
        fail(Platform::ShownFileName(path),
            isFolder ? uncarriedFolderText(path) : NuvraApplication::uncarriedNameText(path));
    }
}

QString BatchThread::uncarriedFolderText(const QString& path)
{
    return QCoreApplication::translate("Batching",
        "The folder \"%1\" cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename "
        "the folder and run the batch again.")
        .arg(Platform::ShownFileName(path));
}

QString BatchThread::resultExtension(const FileFormatManager& registry, int mode, const QString& sourceExtension)
{
    if (const char* extension = SaveModeOf(mode).extension)
        return QLatin1String(extension);
    return registry.IsSupportedExtension(sourceExtension, FileFormatManager::ActionSave)
        ? QLatin1Char('.') + sourceExtension
        : QStringLiteral(".tif");
}

void BatchThread::leaveOutOwnResults(const FileFormatManager& registry, QList<s_scanNode>& nodes)
{
    // A result is named after its source: the source's name up to its last '.', the run's suffix,
    // the number of a clash if any, and the extension a save mode gives that source. A file so
    // named is a result when this program saved it, as its metadata tells; in a format that keeps
    // no such mark its name decides, which only the source's own format can give it.
    const QString suffix = sameFolderSuffix();
    static const QRegularExpression numbered(QStringLiteral(" \\([0-9]+\\)$"));
    for (s_scanNode& node : nodes) {
        QMultiHash<QString, QString> byBase;
        for (const QFileInfo& file : std::as_const(node.files))
            byBase.insert(baseOf(file.fileName()), file.fileName());
        // The source beside `name` whose result in some save mode `name` would be, if any.
        const auto resultSource = [&](const QString& name) {
            QString base = baseOf(name);
            base.remove(numbered);
            if (!base.endsWith(suffix) || !name.contains(QLatin1Char('.')))
                return QString();
            const QString extension = QLatin1Char('.') + extensionOf(name);
            // Without regard to case, as the scan's patterns: a card of a case-blind file system
            // keeps the case of the name a result had when it is written again. The mark decides.
            for (const QString& source : byBase.values(base.chopped(suffix.size())))
                for (const SaveModeMeaning& meaning : SaveModes)
                    if (source != name
                        && resultExtension(registry, meaning.mode, extensionOf(source))
                                .compare(extension, Qt::CaseInsensitive)
                            == 0)
                        return source;
            return QString();
        };
        node.files.removeIf([&](const QFileInfo& file) {
            const QString source = resultSource(file.fileName());
            if (source.isEmpty())
                return false;
            QString reason;
            switch (Document::FileFormat::SavedBy(registry, file.absoluteFilePath())) {
            case Document::FileFormat::Maker::Another:
                return false;
            case Document::FileFormat::Maker::ThisProgram:
                reason = QCoreApplication::translate("Batching", "It is the result of an earlier run, made from %1.");
                break;
            case Document::FileFormat::Maker::Unknown:
                reason = QCoreApplication::translate("Batching",
                    "It is named as the result of an earlier run made from %1, and its format keeps no mark that "
                    "would tell otherwise.");
                break;
            }
            leftOutFiles.append(QStringLiteral("%1: %2").arg(file.absoluteFilePath(), reason.arg(source)));
            return true;
        });
    }
}

QList<BatchThread::PlannedNode> BatchThread::plan(
    const FileFormatManager& registry, const QList<s_scanNode>& nodes, const RunFolders& folders) const
{
    QSet<QString> scanned;
    for (const s_scanNode& node : nodes)
        for (const QFileInfo& file : node.files)
            scanned.insert(file.absoluteFilePath());
    QSet<QString> claimed;
    const QString suffix = folders.same ? sameFolderSuffix() : QString();

    QList<PlannedNode> planned;
    for (const s_scanNode& node : nodes) {
        PlannedNode out;
        const QString folder = node.dir.canonicalPath();
        if (folders.same)
            out.targetFolder = folder;
        else if (recursive && folder != folders.source)
            out.targetFolder = folders.target + folder.mid(folders.source.size());
        else
            out.targetFolder = folders.target;
        out.relative = out.targetFolder.mid(folders.target.size());
        // A folder of the target tree that is a link would take the results out of the tree.
        if (!folders.same)
            out.throughLink = linkOnTheWay(folders.target, out.targetFolder);
        for (const QFileInfo& file : node.files) {
            const QString name = file.fileName();
            const QString base = out.targetFolder + QLatin1Char('/') + baseOf(name) + suffix;
            const QString extension = resultExtension(registry, saveMode, extensionOf(name));
            QString result = base + extension;
            // A second source of the same result name, or a result on a file of this run, would
            // replace a picture, and a link or a node that is no file would be written through or
            // replaced: such a result gets the first number that is none of these. A regular file
            // under that number (the same result of an earlier run) is replaced as the unnumbered
            // name is, once the user agreed.
            if (claimed.contains(result) || scanned.contains(result) || !writableResult(result)) {
                int number = 2;
                do
                    result = numberedName(base, extension, number++);
                while (claimed.contains(result) || scanned.contains(result) || !writableResult(result));
            }
            claimed.insert(result);
            out.files.append({ file, result });
        }
        planned.append(out);
    }
    return planned;
}

BatchThread::Answer BatchThread::askReplace(const QStringList& existing)
{
    if (existing.isEmpty() || !isSignalConnected(QMetaMethod::fromSignal(&BatchThread::replaceQuestion)))
        return Answer::Replace;
    {
        const std::lock_guard lock(m_answerMutex);
        m_answer = Answer::None;
    }
    emit replaceQuestion(existing);
    std::unique_lock lock(m_answerMutex);
    // The progress dialog sets the cancel flag on the record itself: look at it now and then.
    while (!m_answerChanged.wait_for(
        lock, std::chrono::milliseconds(50), [this] { return m_answer != Answer::None || progress.isCanceled(); })) { }
    return progress.isCanceled() ? Answer::None : m_answer;
}

void BatchThread::fail(const QFileInfo& file, const QString& reason)
{
    fail(file.absoluteFilePath(), reason);
}

void BatchThread::fail(const QString& path, const QString& reason)
{
    failedFiles.append(QStringLiteral("%1: %2").arg(path, reason));
}

QString BatchThread::report(qsizetype shown) const
{
    QStringList lines;
    if (!m_endNote.isEmpty())
        lines.append(m_endNote);
    const auto list = [&](const QString& head, const QStringList& files) {
        if (files.isEmpty())
            return;
        lines.append(head);
        if (shown < 0 || shown >= files.size()) {
            lines += files;
        } else {
            lines += files.mid(0, shown);
            lines.append(QStringLiteral("..."));
        }
    };
    list(QCoreApplication::translate("Batching", "These files could not be processed:"), failedFiles);
    list(QCoreApplication::translate("Batching", "These files were left out:"), leftOutFiles);
    return lines.join(QLatin1Char('\n'));
}

QString BatchThread::endReport(qsizetype shown) const
{
    if (!m_ranThrough || !errorText.isEmpty() || leftOutFiles.isEmpty())
        return QString();
    return QCoreApplication::translate("Batching", "Every file of the run was processed and saved.") + QLatin1Char('\n')
        + report(shown);
}

bool BatchThread::targetStillThere(const Platform::OpenFolder& root, const QString& target)
{
    if (root.isReachedBy(target))
        return true;
    // Everything went into the folder held open, wherever it is now.
    const QString now = root.currentPath();
    if (now.isEmpty()) {
        m_endNote = QCoreApplication::translate(
            "Batching", "The target folder %1 was removed during the run, which stopped there.")
                        .arg(target);
        savedFiles.clear();
        return false;
    }
    m_endNote = QCoreApplication::translate("Batching",
        "The target folder %1 was moved or replaced during the run, which stopped there. The results are in %2.")
                    .arg(target, now);
    for (QString& saved : savedFiles)
        saved = now + saved.mid(target.size());
    return false;
}

bool BatchThread::checkFolders(RunFolders& folders)
{
    if (sourceFolder.isEmpty() || !QFileInfo(sourceFolder).isDir()) {
        errorText = QCoreApplication::translate("Batching", "Invalid source folder name");
        return false;
    }
    if (targetFolder.isEmpty() || !QFileInfo(targetFolder).isDir()) {
        errorText = QCoreApplication::translate("Batching", "Invalid target folder name");
        return false;
    }
    folders.source = QFileInfo(sourceFolder).canonicalFilePath();
    folders.target = QFileInfo(targetFolder).canonicalFilePath();
    folders.same = folders.source == folders.target;
    // The tree would take in its own results, and a later run would process them again.
    if (recursive && !folders.same && folders.target.startsWith(folders.source + QLatin1Char('/'))) {
        errorText = QCoreApplication::translate("Batching", "The target folder lies inside the source folder tree");
        return false;
    }
    return true;
}

void BatchThread::runBatch()
{
    errorText.clear();
    failedFiles.clear();
    leftOutFiles.clear();
    savedFiles.clear();
    m_endNote.clear();
    m_ranThrough = false;
    FileFormatManager registry;
    registry.SetSilentMode(true);

    QStringList patterns;
    static const QRegularExpression separators(QStringLiteral("[; ]"));
    for (const QString& list : registry.SupportedExtensions(FileFormatManager::ActionLoad))
        patterns += list.split(separators, Qt::SkipEmptyParts);

    RunFolders folders;
    if (!checkFolders(folders))
        return;
    // Every result is written below this folder, reached from it without following a link.
    const Platform::OpenFolder root = Platform::OpenFolder::open(folders.target);
    if (!root.isOpen()) {
        errorText = QCoreApplication::translate("Batching", "Invalid target folder name");
        return;
    }

    emit setLabelText(1, QCoreApplication::translate("Batching", "Scanning of folders"));
    QList<s_scanNode> nodes;
    if (!scan(patterns, nodes))
        return;
    if (folders.same)
        leaveOutOwnResults(registry, nodes);
    RunSize size;
    for (const s_scanNode& node : nodes) {
        size.files += node.files.size();
        for (const QFileInfo& file : node.files)
            size.bytes += file.size();
    }
    if (size.files == 0) {
        // The files left out or failed are named, so that none seems to have been missed.
        const QString listed = report();
        errorText = QCoreApplication::translate("Batching", "There are no files of supported types")
            + (listed.isEmpty() ? QString() : QLatin1Char('\n') + listed);
        return;
    }

    QList<PlannedNode> planned = plan(registry, nodes, folders);
    if (!settleReplacements(planned, size))
        return;
    if (!runPlanned(registry, root, planned, folders.target, size))
        return;
    m_ranThrough = true;
    // Files left out are no failure: they are said in the end report.
    if (!failedFiles.isEmpty() || !m_endNote.isEmpty())
        errorText = report();
}

bool BatchThread::settleReplacements(QList<PlannedNode>& planned, RunSize& size)
{
    // Only what would really be replaced: results are never links, a folder reached through one
    // receives nothing, and a file the user may not write is refused when its result is saved.
    const auto there = [](const PlannedNode& node, const PlannedFile& file) {
        return node.throughLink.isEmpty() && QFileInfo(file.result).isFile();
    };
    QStringList existing;
    for (const PlannedNode& node : planned)
        for (const PlannedFile& file : node.files)
            if (there(node, file) && QFileInfo(file.result).isWritable())
                existing.append(file.result);
    const Answer answer = askReplace(existing);
    if (answer == Answer::None)
        return false;
    if (answer == Answer::Replace)
        return true;
    // The results there are kept (those the user may not write too), and their sources left out:
    // the others are processed.
    size = RunSize();
    for (PlannedNode& node : planned) {
        node.files.removeIf([&](const PlannedFile& file) { return there(node, file); });
        size.files += node.files.size();
        for (const PlannedFile& file : node.files)
            size.bytes += file.source.size();
    }
    if (size.files > 0)
        return true;
    const QString listed = report();
    errorText = QCoreApplication::translate("Batching",
                    "Nothing was written: the results already there were kept, and no other file was to be processed.")
        + (listed.isEmpty() ? QString() : QLatin1Char('\n') + listed);
    return false;
}

bool BatchThread::runPlanned(const FileFormatManager& registry, const Platform::OpenFolder& root,
    const QList<PlannedNode>& planned, const QString& target, const RunSize& size)
{
    const DataStorage::ProgressDataIsolation isolation(&progress);
    QElapsedTimer clock;
    clock.start();
    qint64 processed = 0;
    qint64 doneBytes = 0;
    // The files of a folder that nothing may be written into fail with the link on the way.
    const auto failAll = [&](const PlannedNode& node, const QString& link) {
        for (const PlannedFile& file : node.files) {
            fail(file.source, throughLinkText(link));
            doneBytes += file.source.size();
            ++processed;
        }
    };
    for (const PlannedNode& node : planned) {
        if (!node.throughLink.isEmpty()) {
            failAll(node, node.throughLink);
            continue;
        }
        if (!targetStillThere(root, target))
            return true;
        Platform::OpenFolder::Refusal refusal;
        if (!root.below(node.relative, true, &refusal).isOpen()) {
            if (!refusal.link.isEmpty()) {
                // Made a link since the plan: as for a link found then.
                failAll(node, refusal.link);
                continue;
            }
            m_endNote = QCoreApplication::translate("Batching", "Cannot create folder")
                + QStringLiteral(" '%1'").arg(node.targetFolder)
                + QStringLiteral(": %1").arg(qt_error_string(refusal.error));
            return true;
        }
        for (qsizetype i = 0; i < node.files.size(); ++i) {
            const PlannedFile& file = node.files[i];
            if (!targetStillThere(root, target))
                return true;
            emit setLabelText(
                1, QCoreApplication::translate("Batching", "Processing %1 of %2").arg(processed + 1).arg(size.files));
            emit setLabelText(3, file.source.canonicalFilePath());
            if (i > 0 && doneBytes > 0)
                emit setLabelText(2, timeRemainingText(clock.elapsed(), size.bytes, doneBytes));
            const double part = size.bytes > 0 ? static_cast<double>(file.source.size()) / size.bytes : 0.0;
            if (!processFile(registry, root, node, file, part))
                return false;
            doneBytes += file.source.size();
            ++processed;
        }
    }
    // The last result, too, is where the report says.
    targetStillThere(root, target);
    return true;
}

bool BatchThread::processFile(const FileFormatManager& registry, const Platform::OpenFolder& root,
    const PlannedNode& node, const PlannedFile& file, double part)
{
    metadata = Document::shared_ptr<Document::MetaData>(new Document::MetaData());
    DataStorage::PixelPlane plane;
    const QString path = file.source.canonicalFilePath();

    progress.setShare(LoadShare * part);
    const bool loaded = registry.LoadPlane(path, plane, metadata, nullptr, &progress);
    if (progress.isCanceled())
        return false;
    if (!loaded) {
        fail(file.source, registry.lastError);
        return true;
    }

    progress.setShare(ProcessShare * part);
    QString reason;
    const bool made = makeImage(plane, progress, reason);
    if (progress.isCanceled())
        return false;
    if (!made) {
        fail(file.source,
            reason.isEmpty() ? QCoreApplication::translate("Batching", "The image could not be processed") : reason);
        return true;
    }

    progress.setShare(SaveShare * part);
    const SaveOptionsPtr options = resultOptions(registry, file, plane, reason);
    if (!options) {
        fail(file.source, reason);
        return true;
    }
    const bool saved = saveResult(registry, root, node, file, options, reason);
    if (progress.isCanceled())
        return false;
    if (!saved)
        fail(file.source, reason);
    else
        savedFiles.append(file.result);
    return true;
}

SaveOptionsPtr BatchThread::resultOptions(const FileFormatManager& registry, const PlannedFile& file,
    const DataStorage::PixelPlane& plane, QString& reason) const
{
    SaveOptionsPtr options = registry.GetNativeSaveOptions(file.result, plane, metadata);
    if (!options) {
        reason = registry.lastError.isEmpty()
            ? QCoreApplication::translate("Batching", "The format cannot save this image")
            : registry.lastError;
        return options;
    }
    applySaveSettings(*options);
    const SaveModeMeaning& meaning = SaveModeOf(saveMode);
    if (meaning.jpegQuality >= 0)
        if (auto* jpeg = dynamic_cast<Document::FileFormat::FileSaveOptionsJpeg*>(options.get()))
            jpeg->quality = static_cast<unsigned>(meaning.jpegQuality);
    if (meaning.pngResolution)
        if (auto* png = dynamic_cast<Document::FileFormat::FileSaveOptionsPNG*>(options.get()))
            png->resolution = true;
    return options;
}

bool BatchThread::saveResult(const FileFormatManager& registry, const Platform::OpenFolder& root,
    const PlannedNode& node, const PlannedFile& file, const SaveOptionsPtr& options, QString& reason)
{
    // The folders and the name are looked at again now, each step opened relative to the one
    // before, so that a link made since the plan is found and nothing follows one.
    Platform::OpenFolder::Refusal refusal;
    const Platform::OpenFolder folder = root.below(node.relative, false, &refusal);
    if (!folder.isOpen()) {
        reason = folderRefusalText(refusal);
        return false;
    }
    bool link = false;
    if (registry.SaveInFolder(options, &progress, folder, &link))
        return true;
    reason = link ? throughLinkText(file.result) : registry.lastError;
    return false;
}

} // namespace Nuvra
