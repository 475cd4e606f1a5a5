#include "app/batch/batchthread.h"

#include "document/metadata.h"
#include "formats/bmp/filesaveoptionsbmp.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "formats/png/filesaveoptionspng.h"
#include "formats/tiff/filesaveoptionstiff.h"
#include "platform/appvars.h"
#include "platform/openfolder.h"
#include "platform/tsanannotate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMetaMethod>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QThreadStorage>

#include <chrono>
#include <cmath>
#include <new>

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
    switch (mode) {
    case SaveJpegBest:
        return 100;
    case SaveJpegHigh:
        return 80;
    case SaveJpegMedium:
        return 60;
    default:
        return -1;
    }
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

bool BatchThread::scan(const QStringList& patterns, QList<s_scanNode>& nodes) const
{
    const auto listFiles = [&](const QDir& dir) {
        s_scanNode node;
        node.dir = dir;
        node.files = dir.entryInfoList(patterns, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
        nodes.append(node);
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
            // Links to folders stay out: they could lead back into the tree.
            if (!sub.isSymLink())
                stack.append(base + QLatin1Char('/') + sub.fileName());
        }
    }
    return true;
}

QString BatchThread::resultExtension(const FileFormatManager& registry, const QString& suffix) const
{
    switch (saveMode) {
    case SaveJpegBest:
    case SaveJpegHigh:
    case SaveJpegMedium:
        return QStringLiteral(".jpg");
    case SaveTiff:
        return QStringLiteral(".tif");
    case SavePng:
        return QStringLiteral(".png");
    default:
        return registry.IsSupportedExtension(suffix, FileFormatManager::ActionSave) ? QLatin1Char('.') + suffix
                                                                                    : QStringLiteral(".tif");
    }
}

QString BatchThread::resultEnding(const FileFormatManager& registry, const QString& name, const QString& suffix) const
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return suffix + resultExtension(registry, dot < 0 ? QString() : name.mid(dot + 1));
}

void BatchThread::dropOwnResults(
    const FileFormatManager& registry, QList<s_scanNode>& nodes, const QString& suffix) const
{
    // A result is named after its source: the source's name up to its last '.', the run's suffix,
    // the number of a clash if any, and the extension of a format the registry writes, whatever the
    // save mode was. A file so named after another file of its folder came from an earlier run, in
    // this save mode or another, and would only be processed again.
    static const QRegularExpression numbered(QStringLiteral(" \\([0-9]+\\)$"));
    const auto baseOf = [](const QString& name) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        return dot < 0 ? name : name.left(dot);
    };
    for (s_scanNode& node : nodes) {
        QSet<QString> bases;
        for (const QFileInfo& file : node.files)
            bases.insert(baseOf(file.fileName()));
        node.files.removeIf([&](const QFileInfo& file) {
            const QString name = file.fileName();
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            if (dot < 0 || !registry.IsSupportedExtension(name.mid(dot + 1), FileFormatManager::ActionSave))
                return false;
            QString base = name.left(dot);
            base.remove(numbered);
            return base.endsWith(suffix) && bases.contains(base.chopped(suffix.size()));
        });
    }
}

QList<BatchThread::PlannedNode> BatchThread::plan(const FileFormatManager& registry, const QList<s_scanNode>& nodes,
    const QString& source, const QString& target, bool same) const
{
    QSet<QString> scanned;
    for (const s_scanNode& node : nodes)
        for (const QFileInfo& file : node.files)
            scanned.insert(file.absoluteFilePath());
    QSet<QString> claimed;
    const QString suffix = same ? sameFolderSuffix() : QString();

    QList<PlannedNode> planned;
    for (const s_scanNode& node : nodes) {
        PlannedNode out;
        const QString folder = node.dir.canonicalPath();
        if (same)
            out.targetFolder = folder;
        else if (recursive && folder != source)
            out.targetFolder = target + folder.mid(source.size());
        else
            out.targetFolder = target;
        out.relative = out.targetFolder.mid(target.size());
        // A folder of the target tree that is a link would take the results out of the tree.
        if (!same)
            out.throughLink = linkOnTheWay(target, out.targetFolder);
        for (const QFileInfo& file : node.files) {
            const QString name = file.fileName();
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            const QString base = out.targetFolder + QLatin1Char('/') + (dot < 0 ? name : name.left(dot)) + suffix;
            const QString extension = resultEnding(registry, name, QString());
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
    failedFiles.append(QStringLiteral("%1: %2").arg(file.absoluteFilePath(), reason));
}

QString BatchThread::report(qsizetype shown) const
{
    QStringList lines;
    if (!m_endNote.isEmpty())
        lines.append(m_endNote);
    if (!failedFiles.isEmpty()) {
        lines.append(QCoreApplication::translate("Batching", "These files could not be processed:"));
        if (shown < 0 || shown >= failedFiles.size()) {
            lines += failedFiles;
        } else {
            lines += failedFiles.mid(0, shown);
            lines.append(QStringLiteral("..."));
        }
    }
    return lines.join(QLatin1Char('\n'));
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

void BatchThread::runBatch()
{
    errorText.clear();
    failedFiles.clear();
    savedFiles.clear();
    m_endNote.clear();
    FileFormatManager registry;
    registry.SetSilentMode(true);

    QStringList patterns;
    static const QRegularExpression separators(QStringLiteral("[; ]"));
    for (const QString& list : registry.SupportedExtensions(FileFormatManager::ActionLoad))
        patterns += list.split(separators, Qt::SkipEmptyParts);

    if (sourceFolder.isEmpty() || !QFileInfo(sourceFolder).isDir()) {
        errorText = QCoreApplication::translate("Batching", "Invalid source folder name");
        return;
    }
    if (targetFolder.isEmpty() || !QFileInfo(targetFolder).isDir()) {
        errorText = QCoreApplication::translate("Batching", "Invalid target folder name");
        return;
    }
    const QString source = QFileInfo(sourceFolder).canonicalFilePath();
    const QString target = QFileInfo(targetFolder).canonicalFilePath();
    const bool same = source == target;
    // The tree would take in its own results, and a later run would process them again.
    if (recursive && !same && target.startsWith(source + QLatin1Char('/'))) {
        errorText = QCoreApplication::translate("Batching", "The target folder lies inside the source folder tree");
        return;
    }

    // Every result is written below this folder, reached from it without following a link.
    const Platform::OpenFolder root = Platform::OpenFolder::open(target);
    if (!root.isOpen()) {
        errorText = QCoreApplication::translate("Batching", "Invalid target folder name");
        return;
    }

    emit setLabelText(1, QCoreApplication::translate("Batching", "Scanning of folders"));
    QList<s_scanNode> nodes;
    if (!scan(patterns, nodes))
        return;
    if (same)
        dropOwnResults(registry, nodes, sameFolderSuffix());
    qint64 total = 0;
    qint64 totalBytes = 0;
    for (const s_scanNode& node : nodes) {
        total += node.files.size();
        for (const QFileInfo& file : node.files)
            totalBytes += file.size();
    }
    if (total == 0) {
        errorText = QCoreApplication::translate("Batching", "There are no files of supported types");
        return;
    }

    QList<PlannedNode> planned = plan(registry, nodes, source, target, same);
    // Only what would really be replaced: results are never links, a folder reached through one
    // receives nothing, and a file the user may not write is refused when its result is saved.
    const auto there = [](const PlannedNode& node, const PlannedFile& file) {
        return node.throughLink.isEmpty() && QFileInfo(file.result).isFile();
    };
    const auto replaces = [&](const PlannedNode& node, const PlannedFile& file) {
        return there(node, file) && QFileInfo(file.result).isWritable();
    };
    QStringList existing;
    for (const PlannedNode& node : planned)
        for (const PlannedFile& file : node.files)
            if (replaces(node, file))
                existing.append(file.result);
    const Answer answer = askReplace(existing);
    if (answer == Answer::None)
        return;
    if (answer == Answer::Keep) {
        // The results there are kept (those the user may not write too), and their sources left
        // out: the others are processed.
        qsizetype left = 0;
        for (PlannedNode& node : planned) {
            node.files.removeIf([&](const PlannedFile& file) { return there(node, file); });
            left += node.files.size();
        }
        if (left == 0) {
            errorText = QCoreApplication::translate("Batching",
                "Nothing was written: the results already there were kept, and no other file was to be processed.");
            return;
        }
        total = left;
        totalBytes = 0;
        for (const PlannedNode& node : planned)
            for (const PlannedFile& file : node.files)
                totalBytes += file.source.size();
    }

    const DataStorage::ProgressDataIsolation isolation(&progress);
    QElapsedTimer clock;
    clock.start();
    qint64 processed = 0;
    qint64 doneBytes = 0;
    const auto end = [&] { errorText = report(); };
    for (const PlannedNode& node : planned) {
        if (!node.throughLink.isEmpty()) {
            for (const PlannedFile& file : node.files) {
                fail(file.source, throughLinkText(node.throughLink));
                doneBytes += file.source.size();
                ++processed;
            }
            continue;
        }
        if (!targetStillThere(root, target))
            return end();
        Platform::OpenFolder::Refusal refusal;
        if (!root.below(node.relative, true, &refusal).isOpen()) {
            if (!refusal.link.isEmpty()) {
                // Made a link since the plan: as for a link found then.
                for (const PlannedFile& file : node.files) {
                    fail(file.source, throughLinkText(refusal.link));
                    doneBytes += file.source.size();
                    ++processed;
                }
                continue;
            }
            m_endNote = QCoreApplication::translate("Batching", "Cannot create folder")
                + QStringLiteral(" '%1'").arg(node.targetFolder)
                + QStringLiteral(": %1").arg(qt_error_string(refusal.error));
            return end();
        }
        for (qsizetype i = 0; i < node.files.size(); ++i) {
            const PlannedFile& file = node.files[i];
            if (!targetStillThere(root, target))
                return end();
            emit setLabelText(
                1, QCoreApplication::translate("Batching", "Processing %1 of %2").arg(processed + 1).arg(total));
            emit setLabelText(3, file.source.canonicalFilePath());
            if (i > 0 && doneBytes > 0)
                emit setLabelText(2, timeRemainingText(clock.elapsed(), totalBytes, doneBytes));
            const double part = totalBytes > 0 ? static_cast<double>(file.source.size()) / totalBytes : 0.0;
            if (!processFile(registry, root, node, file, part))
                return;
            doneBytes += file.source.size();
            ++processed;
        }
    }
    // The last result, too, is where the report says.
    targetStillThere(root, target);
    end();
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
    SaveOptionsPtr options = registry.GetNativeSaveOptions(file.result, plane, metadata);
    if (!options) {
        fail(file.source,
            registry.lastError.isEmpty() ? QCoreApplication::translate("Batching", "The format cannot save this image")
                                         : registry.lastError);
        return true;
    }
    applySaveSettings(*options);
    if (const int quality = jpegQualityOf(saveMode); quality >= 0) {
        if (auto* jpeg = dynamic_cast<Document::FileFormat::FileSaveOptionsJpeg*>(options.get()))
            jpeg->quality = static_cast<unsigned>(quality);
    }
    if (saveMode == SavePng) {
        if (auto* png = dynamic_cast<Document::FileFormat::FileSaveOptionsPNG*>(options.get()))
            png->resolution = true;
    }
    QString failure;
    const bool saved = saveResult(registry, root, node, file, options, failure);
    if (progress.isCanceled())
        return false;
    if (!saved)
        fail(file.source, failure);
    else
        savedFiles.append(file.result);
    return true;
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
