/*
 * Owns the format objects and picks one for a file or a save. A load opens the file, moves the
 * format matching its extension to the front, then tries the formats in turn; outside
 * GetImageInfo, only a refusal passes the file on to the next. A save starts from an options
 * record, which Save converts and writes into the caller's device or into a temporary file that
 * then takes the target's place. m_tables guards the format list and the extension table, which
 * lookups reorder; loading and saving run outside that lock.
 */
#include "formats/fileformatmanager.h"

#include "base/progressdata.h"
#include "document/metadatasection.h"
#include "formats/bmp/fileformatbmp.h"
#include "formats/filedialogs.h"
#include "formats/filesaveoptionsbase.h"
#include "formats/hdr/fileformathdr.h"
#include "formats/jpeg/fileformatjpeg.h"
#include "formats/nuvra/fileformatnuvra.h"
#include "formats/png/fileformatpng.h"
#include "formats/psd/fileformatpsd.h"
#include "formats/raw/dng/fileformatdng.h"
#include "formats/raw/nef/fileformatnef.h"
#include "formats/raw/orf/fileformatorf.h"
#include "formats/raw/pef/fileformatpef.h"
#include "formats/raw/raf/fileformatraf.h"
#include "formats/raw/rw2/fileformatrw2.h"
#include "formats/raw/srw/fileformatsrw.h"
#include "formats/tiff/fileformattiff.h"
#include "formats/timetags.h"
#include "platform/applicationthread.h"
#include "platform/foldersavefile.h"
#include "platform/locations.h"
#include "platform/regularfile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <algorithm>
#include <cerrno>
#include <new>

#include <sys/stat.h>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;

namespace {

// Looked up at each failure, so the text follows the language installed at that moment.
QString memoryText()
{
    return QCoreApplication::translate(TranslationContext, "Memory insufficient.");
}

// What a file that is no regular file is, for its refusal.
QString notARegularFile(Platform::FileRefusal::Kind kind)
{
    switch (kind) {
    case Platform::FileRefusal::Folder:
        return Translate("This is a folder, not an image file.");
    case Platform::FileRefusal::Pipe:
        return Translate("This is a named pipe, not an image file.");
    case Platform::FileRefusal::Socket:
        return Translate("This is a socket, not an image file.");
    case Platform::FileRefusal::Device:
        return Translate("This is a device, not an image file.");
    // OtherKind ends up here too; saveIntoFolder passes it when the folder's file reports only
    // that the target is not regular.
    default:
        return Translate("This is not a regular file.");
    }
}

// Why the save target at path may not be replaced, empty when it may: a regular file (or a link to
// one) or nothing yet. A rename over a device, pipe or socket would put a file in its place.
QString unreplaceableTarget(const QString& path)
{
    struct stat info
    {
    };
    // stat follows links, so a link is judged by the file it leads to: a link to a pipe is refused
    // like the pipe itself.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        // A link to nothing is replaced like a missing file; anything else that cannot be looked at
        // is left alone.
        if (errno == ENOENT)
            return QString();
        return qt_error_string(errno);
    }
    const Platform::FileRefusal::Kind kind = Platform::KindOfMode(info.st_mode);
    if (kind == Platform::FileRefusal::None)
        return QString();
    return notARegularFile(kind) + QLatin1Char(' ') + Translate("It is left as it was; nothing was saved.");
}

// The file that a save to path writes: path, or the file that the links at its name lead to (a
// link to nothing leads to a new file where it points); empty with ELOOP in `error` for a loop.
QString linkedFile(const QString& path, int& error)
{
    // As many links as the system itself follows on the way to a file.
    constexpr int MaxLinks = 40;
    QString at = path;
    for (int link = 0; link < MaxLinks; ++link) {
        const QFileInfo info(at);
        if (!info.isSymLink())
            return at;
        // The target comes back as an absolute path, so a relative link is resolved against its
        // own folder and not against the working directory. With a -> b -> c.png the third pass
        // finds no link and returns c.png.
        at = info.symLinkTarget();
    }
    error = ELOOP;
    return QString();
}

// The file of a read: once the job is cancelled every read fails, so a reader that loops over the
// file's bytes ends at its next read whatever it counts. It keeps its name for the formats that
// look at it (a file opened on its descriptor has none of its own).
class CancellableFile final : public QFile
{
public:
    // The base gets no path, so the file cannot be opened by name alone; openForReading opens it.
    // The progress object is borrowed and may be null, and then reads are never cancelled.
    CancellableFile(const QString& path, ProgressData* progress)
        : m_path(path)
        , m_progress(progress)
    {
    }

    QString fileName() const override { return m_path; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Returning -1 reports a read error rather than an end of file, so a reader cannot take a
        // cancelled file for a short but complete one.
        if (m_progress && m_progress->isCanceled())
            return -1;
        return QFile::readData(data, maxSize);
    }

private:
    const QString m_path;
    ProgressData* m_progress;
};

bool isRefusal(const QString& text)
{
    // A part of the text is enough, since a format may add words of its own. Both sides are
    // translated, so the comparison holds only while the language stays the same between the
    // failure and this test.
    return text.contains(Translate(BadFileFormatText));
}

unsigned largerSide(const PixelPlane& plane)
{
    // The one number to compare with MaxImageSize, which limits width and height alike: 6000 x
    // 4000 gives 6000.
    return unsigned(std::max(plane.width(), plane.height()));
}

// The patterns between the first "(" and the first ")" after it; empty without them.
QByteArray patternsOf(const char* filter)
{
    // "TIFF (*.tif *.tiff)" gives "*.tif *.tiff". A null filter is read as an empty text and so
    // has no patterns.
    const QByteArray text(filter ? filter : "");
    const qsizetype open = text.indexOf('(');
    if (open < 0)
        return QByteArray();
    const qsizetype close = text.indexOf(')', open);
    if (close < 0)
        return QByteArray();
    return text.mid(open + 1, close - open - 1);
}

// Runs one format operation; what escapes the format ends the search as a failure.
template <class F> bool runFormat(const FileFormatBase& format, F&& operation)
{
    // When the operation itself returns false, the text it left in the format stands. Only an
    // exception that gets out of the format is turned into a text here, and the memory text is no
    // refusal, so a search that tests isRefusal stops on it.
    try {
        return operation();
    } catch (const FileFormatError& error) {
        format.SetLastError(error.message());
    } catch (const std::bad_alloc&) {
        format.SetLastError(memoryText());
    }
    return false;
}

// Writes the record into `file`, a new temporary file of the target's folder, and has `commit` put
// it in the target's place; the reason when that could not be done, empty when it was.
template <class File, class Check, class Commit>
QString writeThrough(const SaveOptionsPtr& options, ProgressData* progress, File& file, Check check, Commit commit)
{
    FileSaveOptionsBase& record = *options;
    // The record borrows the file for this one write. It is set back to null below because the
    // file dies with the caller, and because Save takes a record with a device for a save into
    // that device.
    record.targetDevice = &file;
    const bool written = runFormat(*record.format, [&] {
        // The conversion comes first, since it changes the record's plane in place and Save then
        // encodes that plane. Both run in one guarded call, so a throw in the conversion skips the
        // encoding.
        record.format->ConvertDataToCaps(options);
        return record.format->Save(options, progress);
    });
    record.targetDevice = nullptr;
    // The format's word is not enough: a writer that missed a refused write must not have its file
    // committed. The device's text names the real cause (a full disk) better than the format's.
    QString failure = file.failure();
    // The target may have become a node that no file may replace while the image was written.
    if (written && failure.isEmpty())
        failure = check();
    if (written && failure.isEmpty()) {
        // Commit runs only when the format reported success, the file has no write failure and the
        // check found nothing. An empty reason at this point is the one way out that keeps the
        // temporary file's content.
        failure = commit();
        if (failure.isEmpty())
            return failure;
    } else if (failure.isEmpty()) {
        // Reached when the format failed while the device had no complaint, so the format's own
        // text is the best reason left.
        failure = record.format->LastError();
    }
    // Every failure comes through here, a failed commit included, so that the unfinished file is
    // given up.
    file.cancelWriting();
    return failure;
}

} // namespace

QString ExtensionOfPath(const QString& path)
{
    // "scan.tar.gz" gives "gz". A text without a dot is returned whole, so a bare "png" works as
    // an extension, and a caller with a file name such as "photo" has to test for the dot itself,
    // as GetSaveOptions does.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? path : path.mid(dot + 1);
}

FileFormatManager::FileFormatManager(QObject* parent)
    : QObject(parent)
{
    // Which groups are present is decided once, here; enabling a group later does not change an
    // existing registry.
    Init(enabledNuvra(), enabledPSD(), enabledRAW(), enabledImages(), enabledHDR());
}

FileFormatManager::FileFormatManager(eBuiltIn, QObject* parent)
    : QObject(parent)
{
    // Starts with no formats at all; until AddFormat brings some, each lookup returns null and
    // each load is refused.
    Init(false, false, false, false, false);
}

FileFormatManager::FileFormatManager(eLayered, QObject* parent)
    : QObject(parent)
{
    // The two layered groups are present whatever their switches say, while the other three follow
    // theirs.
    Init(true, true, enabledRAW(), enabledImages(), enabledHDR());
}

FileFormatManager::~FileFormatManager()
{
    // m_formats holds each object once and owns it. The extension table has the same pointers,
    // often several for one format, and must not delete them.
    for (FileFormatBase* format : m_formats)
        delete format;
}

void FileFormatManager::Init(bool nuvra, bool psd, bool raw, bool images, bool hdr)
{
    // The order of the additions below is the first trial order of a load; later lookups change it
    // by swaps.
    if (m_formats.capacity() < ReservedFormats)
        m_formats.reserve(ReservedFormats);
    // Each group's formats arrive with their own issues; a group that has none yet adds nothing.
    if (nuvra)
        AddFormat(std::make_unique<FileFormatNuvra>());
    if (psd) {
        AddFormat(std::make_unique<FileFormatPSD>());
        AddFormat(std::make_unique<FileFormatPSB>());
    }
    if (raw) {
        AddFormat(std::make_unique<FileFormatDng>());
        AddFormat(std::make_unique<FileFormatOrf>());
        AddFormat(std::make_unique<FileFormatPef>());
        AddFormat(std::make_unique<FileFormatRaf>());
        AddFormat(std::make_unique<FileFormatRw2>());
        AddFormat(std::make_unique<FileFormatSRW>());
        AddFormat(std::make_unique<FileFormatNef>());
    }
    if (images) {
        AddFormat(std::make_unique<FileFormatJpeg>());
        AddFormat(std::make_unique<FileFormatPNG>());
        AddFormat(std::make_unique<FileFormatTiff>());
        AddFormat(std::make_unique<FileFormatBMP>());
    }
    if (hdr)
        AddFormat(std::make_unique<FileFormatHDR>());
    {
        // AddFormat takes this lock itself, so it is taken here only after the last addition.
        const std::lock_guard lock(m_tables);
        m_extensions.reserve(m_formats.size());
    }
    QCoreApplication* app = QCoreApplication::instance();
    // The connection is made only when the application object has this slot, so a program without
    // it runs on with the texts in lastError alone. The signature is spelled without a blank
    // because indexOfSlot expects the normalised form.
    if (app && app->metaObject()->indexOfSlot("show_dialog(QString,QString)") >= 0) {
        if (!connect(this, SIGNAL(ShowWarning(QString, QString)), app, SLOT(show_dialog(QString, QString))))
            qCritical("FileFormatManager: the save errors cannot reach the application object\n");
    }
}

void FileFormatManager::AddFormat(std::unique_ptr<FileFormatBase> format)
{
    if (!format)
        qFatal("FileFormatManager::AddFormat without a format");
    const std::lock_guard lock(m_tables);
    // The pointer is stored before release() gives up ownership: if the list cannot grow, the
    // unique_ptr still deletes the format. From then on the destructor does it.
    m_formats.push_back(format.get());
    addExtensions(format.release());
}

void FileFormatManager::addExtensions(FileFormatBase* format)
{
    // The caller holds m_tables. "*.tif *.tiff" becomes two entries, "tif" and "tiff", both with
    // this format. A format without brackets gets no entry, so no extension finds it, though loads
    // still try it.
    const QByteArray patterns = patternsOf(format->FilterString());
    if (patterns.isNull())
        return;
    qsizetype at = patterns.indexOf("*.");
    while (at >= 0) {
        // For "*.tif *.tiff" the first pass has at = 0 and blank = 5 and takes 3 characters,
        // "tif". The second has at = 6 and no blank, so the length -1 takes the rest, "tiff", and
        // the loop ends.
        const qsizetype blank = patterns.indexOf(' ', at + 2);
        const QByteArray extension = patterns.mid(at + 2, blank < 0 ? -1 : blank - at - 2);
        m_extensions.push_back(CodecInfo { QString::fromLatin1(extension), format });
        if (blank < 0)
            break;
        at = patterns.indexOf("*.", at + 2);
    }
}

void FileFormatManager::ShowSaveError() const
{
    // The warning may open a dialog, so it is emitted only on the thread this object lives in. A
    // save on a worker thread leaves its text in lastError for the caller to show.
    if (!m_silent && QThread::currentThread() == thread())
        emit ShowWarning(Translate("Error"), lastError);
}

std::vector<FileFormatBase*> FileFormatManager::Formats() const
{
    // A copy, so that a long load can walk the formats without holding the lock while another
    // thread's lookup swaps entries. The pointers stay valid as long as the registry lives.
    const std::lock_guard lock(m_tables);
    return m_formats;
}

std::vector<FileFormatManager::CodecInfo> FileFormatManager::ExtensionTable() const
{
    const std::lock_guard lock(m_tables);
    return m_extensions;
}

FileFormatBase* FileFormatManager::GetCodec(const QString& extension, eAction action, unsigned side, bool strict) const
{
    // Even a lookup needs the lock, because a hit changes the order of both tables.
    const std::lock_guard lock(m_tables);
    return getCodecLocked(extension, action, side, strict);
}

FileFormatBase* FileFormatManager::getCodecLocked(
    const QString& extension, eAction action, unsigned side, bool strict) const
{
    std::vector<const CodecInfo*> candidates;
    for (const CodecInfo& entry : m_extensions) {
        // A save leaves out formats that cannot write or whose limit is too small: a side of 40000
        // rules out a limit of 30000, while a side equal to the limit passes. A load keeps every
        // entry and ignores the side.
        if (action == ActionSave
            && (!entry.format->FormatCaps().testFlag(CapSave) || entry.format->MaxImageSize() < side))
            continue;
        candidates.push_back(&entry);
    }
    if (candidates.empty())
        return nullptr;
    FileFormatBase* found = nullptr;
    // The loop does not stop at a hit, so when two formats share an extension the later entry of
    // the table wins.
    for (const CodecInfo* entry : candidates)
        if (entry->extension.compare(extension, Qt::CaseInsensitive) == 0)
            found = entry->format;
    // Without strict the first usable format stands in for an unknown extension, and the order
    // stays as it is. Null is then returned only when no candidate is left at all.
    if (!found)
        return strict ? nullptr : candidates.front()->format;

    // The format found is tried first next time; the others change places by one swap.
    const auto entry
        = std::find_if(m_extensions.begin(), m_extensions.end(), [&](const CodecInfo& e) { return e.format == found; });
    std::iter_swap(m_extensions.begin(), entry);
    std::iter_swap(m_formats.begin(), std::find(m_formats.begin(), m_formats.end(), found));
    return found;
}

bool FileFormatManager::IsSupportedExtension(const QString& extension, eAction action) const
{
    if (extension.isEmpty())
        return false;
    const std::lock_guard lock(m_tables);
    for (const CodecInfo& entry : m_extensions)
        if (entry.extension.compare(extension, Qt::CaseInsensitive) == 0)
            return action != ActionSave || entry.format->FormatCaps().testFlag(CapSave);
    return false;
}

QStringList FileFormatManager::SupportedExtensions(eAction action) const
{
    QStringList out;
    const std::lock_guard lock(m_tables);
    for (const FileFormatBase* format : m_formats) {
        if (action == ActionSave && !format->FormatCaps().testFlag(CapSave))
            continue;
        const QByteArray filter(format->FilterString());
        const qsizetype open = filter.indexOf('(');
        if (open < 0)
            continue;
        // One string per format, such as "*.tif *.tiff", in the current trial order, so the order
        // of the list can differ between two calls.
        const qsizetype close = filter.indexOf(')');
        out.append(QString::fromLatin1(filter.mid(open + 1, close < 0 ? -1 : close - open - 1)));
    }
    return out;
}

QStringList FileFormatManager::GetOpenFileNames(QWidget* parent, const QString& folder, bool single) const
{
    if (!m_dialogs)
        return {};
    // A cancelled dialog and a registry without dialogs both give an empty list.
    std::unique_ptr<LoadFileDialog> dialog = m_dialogs->CreateLoadDialog(parent, this, folder, single);
    if (!dialog || !dialog->exec())
        return {};
    return dialog->selectedFiles();
}

bool FileFormatManager::openForReading(const QString& path, QFile& file) const
{
    Platform::FileRefusal refusal;
    // The open refuses what is not a regular file, and then the kind gives a clearer text than the
    // system's own message.
    if (!Platform::OpenRegularFile(file, path, &refusal)) {
        lastError = refusal.isNotRegular() ? notARegularFile(refusal.kind) : refusal.text;
        return false;
    }
    // This lookup matters for its side effect: it moves the format of the extension to the front,
    // so the callers must take their copy from Formats() after this call. As it is not strict, an
    // unknown extension still passes, and it fails only with an empty table.
    if (!GetCodec(ExtensionOfPath(path), ActionLoad, 0, false)) {
        lastError = Translate(BadFileFormatText);
        return false;
    }
    return true;
}

bool FileFormatManager::LoadPlane(const QString& path, PixelPlane& plane, shared_ptr<MetaData>& metadata,
    QImage* thumbnail, ProgressData* progress) const
{
    CancellableFile file(path, progress);
    if (!openForReading(path, file))
        return false;
    const QFileInfo info(path);
    const QDateTime created = info.birthTime();
    const QDateTime modified = info.lastModified();
    // Each format starts from what the caller gave, whatever a refusing format left behind.
    const shared_ptr<MetaData> given = metadata;
    // Taken after openForReading, so "photo.png" is offered to the format of "png" first. The
    // other formats follow because the content may not match the name.
    const std::vector<FileFormatBase*> order = Formats();
    for (const FileFormatBase* format : order) {
        plane = PixelPlane();
        metadata = given;
        ProfilePtr profile;
        if (runFormat(
                *format, [&] { return format->LoadPlane(&file, plane, profile, metadata, thumbnail, progress); })) {
            lastError.clear();
            // The format hands the profile over separately; from here on it travels with the
            // plane, where the save functions read it.
            plane.setProfile(profile);
            SetTimeTags(metadata, created, modified);
            if (MetaData* data = metadata.ExclusiveData())
                data->rwGetSection("/TMP/FileHints").ExclusiveData()->SetValue("OriginalFilename", path);
            return true;
        }
        lastError = format->LastError();
        // Any text but a refusal means that the format knew the file and failed on it. Trying
        // further would replace that cause with another format's refusal.
        if (!isRefusal(lastError))
            break;
        // The refusing format has read its signature bytes, and the next one expects the device at
        // the start.
        file.seek(0);
    }
    // A failed load gives the caller an empty plane and the metadata it passed in, not the remains
    // of the last attempt.
    plane = PixelPlane();
    metadata = given;
    return false;
}

bool FileFormatManager::GetImageInfo(const QString& path, ImageInfoStruct& info, ProgressData* progress) const
{
    CancellableFile file(path, progress);
    if (!openForReading(path, file))
        return false;
    const std::vector<FileFormatBase*> order = Formats();
    for (const FileFormatBase* format : order) {
        file.seek(0);
        // Unlike the other searches, this one goes on after any failure, not only after a refusal,
        // and keeps no format's text in lastError.
        if (runFormat(*format, [&] { return format->GetImageInfo(&file, info); }))
            return true;
    }
    return false;
}

QList<QSize> FileFormatManager::GetThumbnailSizes(const QString& path, ProgressData* progress) const
{
    CancellableFile file(path, progress);
    if (!openForReading(path, file))
        return {};
    const std::vector<FileFormatBase*> order = Formats();
    for (const FileFormatBase* format : order) {
        QList<QSize> sizes;
        runFormat(*format, [&] {
            sizes = format->GetThumbnailSizes(&file);
            // The operation counts as done whatever it found; the list alone tells the result. An
            // exception leaves the list empty and its text in the format, which is examined below.
            return true;
        });
        if (!sizes.isEmpty())
            return sizes;
        lastError = format->LastError();
        if (!isRefusal(lastError))
            return {};
        file.seek(0);
    }
    return {};
}

bool FileFormatManager::LoadThumbnail(const QString& path, QImage& image, unsigned size, ProgressData* progress) const
{
    CancellableFile file(path, progress);
    if (!openForReading(path, file))
        return false;
    const std::vector<FileFormatBase*> order = Formats();
    for (const FileFormatBase* format : order) {
        if (runFormat(*format, [&] { return format->LoadThumbnail(&file, image, size, progress); })) {
            lastError.clear();
            return true;
        }
        // The same stop rule as in LoadPlane: a refusal goes on to the next format, and any other
        // failure, such as a cancelled job, ends the search with its text.
        lastError = format->LastError();
        if (!isRefusal(lastError))
            return false;
        file.seek(0);
    }
    return false;
}

SaveOptionsPtr FileFormatManager::GetNativeSaveOptions(
    const QString& path, const PixelPlane& plane, const shared_ptr<MetaData>& metadata) const
{
    // Strict, so an extension that no format can write at this size gives a null record instead of
    // a file in some other format.
    const FileFormatBase* format = GetCodec(ExtensionOfPath(path), ActionSave, largerSide(plane), true);
    if (!format)
        return SaveOptionsPtr();
    BaseCaps present;
    LostFeatures lost;
    // This comes before the record is created, because what the data has and what the format would
    // lose are handed to the new record.
    format->CollectFeatures(plane, plane.profile(), metadata, present, lost);
    SaveOptionsPtr options = format->CreateNativeSaveOptions(plane.channelSet(FilterColor | FilterExtra).colorSpace(),
        plane.colorChannelType(), plane.size(), present, lost);
    if (!options)
        return options;
    options->targetPath = path;
    // A null device makes Save go by targetPath and write through a temporary file.
    options->targetDevice = nullptr;
    format->FinalizeSaveOptions(options, plane, plane.profile(), metadata);
    return options;
}

SaveOptionsPtr FileFormatManager::GetSaveOptions(
    QWidget* parent, const QString& proposedPath, snapshots_t& snapshots, const PixelPlane& plane) const
{
    const QFileInfo proposed(proposedPath);
    QString folder = proposedPath.isEmpty() ? QString() : proposed.absolutePath();
    if (folder.isEmpty())
        folder = Locations::userDocumentsFolder();
    QString suffix = ExtensionOfPath(proposed.fileName());
    // ExtensionOfPath returns a name without a dot whole, so "photo" would pass for an extension;
    // it is cleared to let the document's own hint below decide.
    if (!proposed.fileName().contains(QLatin1Char('.')))
        suffix.clear();
    if (suffix.isEmpty() && !snapshots.snapshots.empty()) {
        // An active index outside the list falls back to the last snapshot: with 3 snapshots, both
        // -1 and 3 give index 2.
        const size_t index = snapshots.active < 0 || size_t(snapshots.active) >= snapshots.snapshots.size()
            ? snapshots.snapshots.size() - 1
            : size_t(snapshots.active);
        const DocumentData* document = snapshots.snapshots[index].document.get();
        const MetaData* metadata = document ? document->GetMetaData().get() : nullptr;
        if (metadata && metadata->IsExistSection("/TMP/FileHints"))
            suffix = metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString();
    }
    // Not strict, so an unknown or empty suffix still gives the dialog a format to start with. The
    // result is null when no format can write an image of this size.
    const FileFormatBase* format = GetCodec(suffix, ActionSave, largerSide(plane), false);
    if (!m_dialogs)
        return SaveOptionsPtr();
    std::unique_ptr<SaveFileDialog> dialog
        = m_dialogs->CreateSaveDialog(parent, this, format, folder, proposed.fileName(), &snapshots, plane);
    if (!dialog || !dialog->exec())
        return SaveOptionsPtr();
    SaveOptionsPtr options = dialog->saveOptions();
    if (options) {
        lastError.clear();
        // The user's choices are kept only once accepted; a cancelled dialog stores nothing.
        options->CommitSettings();
    }
    return options;
}

SaveOptionsPtr FileFormatManager::GetSaveOptions(
    QIODevice* device, const QString& extension, const PixelPlane& plane, const shared_ptr<MetaData>& metadata) const
{
    const FileFormatBase* format = GetCodec(extension, ActionSave, largerSide(plane), true);
    if (!format) {
        lastError = Translate(BadFileFormatText);
        return SaveOptionsPtr();
    }
    BaseCaps present;
    LostFeatures lost;
    format->CollectFeatures(plane, plane.profile(), metadata, present, lost);
    const ColorSpace space = plane.channelSet(FilterColor | FilterExtra).colorSpace();
    // Widgets belong to the GUI thread: a worker gets the record without its panel.
    SaveOptionsPtr options = Platform::IsApplicationThread()
        ? format->CreateSaveOptions(space, plane.colorChannelType(), plane.size(), present, lost)
        : format->CreateNativeSaveOptions(space, plane.colorChannelType(), plane.size(), present, lost);
    if (!options)
        return options;
    options->targetDevice = device;
    format->FinalizeSaveOptions(options, plane, plane.profile(), metadata);
    return options;
}

bool FileFormatManager::failSave(const QString& text) const
{
    // The text is stored before the signal, which passes lastError on. The false result lets
    // callers fail in one return statement.
    lastError = text;
    ShowSaveError();
    return false;
}

bool FileFormatManager::saveToFile(const SaveOptionsPtr& options, ProgressData* progress) const
{
    const QString& target = options->targetPath;
    // Checked before any work, so that a long encoding is not spent on a target that cannot be
    // replaced. writeThrough asks again just before the commit.
    if (const QString refusal = unreplaceableTarget(target); !refusal.isEmpty())
        return failSave(refusal);
    // The user chose the path: links at its name are followed to the file they lead to, which is
    // then written as a save into its folder writes, and a link planted there later is refused.
    int error = 0;
    const QString written = linkedFile(target, error);
    if (written.isEmpty())
        return failSave(qt_error_string(error));
    const QFileInfo file(written);
    // The open folder is held for the whole save, and the file is then reached by its name within
    // it. The path passed on for the second check is the user's own, so its links are followed
    // afresh.
    const Platform::OpenFolder folder = Platform::OpenFolder::open(file.absolutePath(), &error);
    if (!folder.isOpen())
        return failSave(qt_error_string(error));
    return saveIntoFolder(options, progress, folder, file.fileName(), target, nullptr);
}

bool FileFormatManager::SaveInFolder(
    const SaveOptionsPtr& options, ProgressData* progress, const Platform::OpenFolder& folder, bool* link) const
{
    // Cleared first, so an early return or a failed encoding leaves false; saveIntoFolder sets it
    // only when the file itself refuses.
    if (link)
        *link = false;
    if (!options || !options->format)
        return false;
    // Only the last part of targetPath counts: "/a/b/photo.png" is written as "photo.png" into the
    // folder given. The empty path turns the second check of the target off.
    return saveIntoFolder(options, progress, folder, QFileInfo(options->targetPath).fileName(), QString(), link);
}

bool FileFormatManager::saveIntoFolder(const SaveOptionsPtr& options, ProgressData* progress,
    const Platform::OpenFolder& folder, const QString& name, const QString& recheck, bool* link) const
{
    using Platform::FolderSaveFile;
    FileSaveOptionsBase& record = *options;
    FolderSaveFile file(folder, name);
    // Read right after a failed open or commit, while the file still holds its reason. It also
    // tells the caller through link whether a link at the name was the cause.
    const auto refusal = [&] {
        if (link)
            *link = file.refusal() == FolderSaveFile::Link;
        switch (file.refusal()) {
        case FolderSaveFile::NotRegular:
            return notARegularFile(Platform::FileRefusal::OtherKind) + QLatin1Char(' ')
                + Translate("It is left as it was; nothing was saved.");
        case FolderSaveFile::NotWritable:
            return Translate("Existing file %1 is not writable").arg(file.fileName());
        case FolderSaveFile::Replaced:
            return Translate("Another file took the place of the temporary file before the save was finished. "
                             "The file is left as it was; nothing was saved.");
        default:
            return file.errorString();
        }
    };
    // A file that did not open never reaches the format, so the record's plane is not converted in
    // that case.
    const QString failure = file.open()
        ? writeThrough(
            options, progress, file, [&] { return recheck.isEmpty() ? QString() : unreplaceableTarget(recheck); },
            [&] { return file.commit() ? QString() : refusal(); })
        : refusal();
    if (!failure.isEmpty())
        return failSave(failure);
    lastError.clear();
    // The path as the record names it, not the file that its links led to.
    lastSavedPath = record.targetPath;
    return true;
}

bool FileFormatManager::Save(const SaveOptionsPtr& options, ProgressData* progress) const
{
    if (!options || !options->format)
        return false;
    FileSaveOptionsBase& record = *options;
    if (!record.targetDevice) {
        if (!saveToFile(options, progress))
            return false;
    } else {
        // A device of the caller is written directly, with no temporary file and no commit: after
        // a failure, what was already written is not taken back here. The record keeps the device,
        // which stays the caller's.
        const bool written = runFormat(*record.format, [&] {
            record.format->ConvertDataToCaps(options);
            return record.format->Save(options, progress);
        });
        if (!written)
            return failSave(record.format->LastError());
    }
    // Needed for the device branch; for a file saveIntoFolder has already set both to the same
    // values. With a device the path is whatever the record holds, which may be empty.
    lastError.clear();
    lastSavedPath = record.targetPath;
    return true;
}

} // namespace Nuvra::Document::FileFormat
