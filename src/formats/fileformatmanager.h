#pragma once

// The registry of image file formats: the single road by which the system opens and saves image
// files.
//
// It owns one object of every format the build enables, derives an extension table from their
// filter texts, and recognises files by content: a load tries the format that claims the file's
// extension first and then every other one, moving on only when a format says "Bad File Format".
// Saving writes a new temporary file in the target's folder (Platform::FolderSaveFile: unnamed
// where the file system allows, else a short name of its own, so that any name the file system
// takes can be saved), put in the target's place only when the writer succeeded and only as
// itself, so a failed save never changes the user's file and leaves no temporary file behind. A
// file there that the user may not write is left as it was.
//
// Lookups reorder the tables (the last format found moves to the front); the tables are read and
// reordered under one lock, so a load on a worker and an extension test on the GUI thread may meet.
// Every other use (the last error, the loads themselves) stays with one thread at a time. Save
// errors are announced through ShowWarning only on the registry's own thread and outside silent
// mode.
//
// Files are read only when they are regular files, checked on the open descriptor (a named pipe or
// a device never holds a read), and a job's cancel makes every further read of the file fail, so a
// reader that loops over the bytes ends at its next read. Saving refuses a target that is there and
// is no regular file (or a link to one): the node stays as it was.

#include "formats/fileformatbase.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <memory>
#include <mutex>
#include <vector>

class QFile;
class QWidget;

namespace Nuvra::Platform {
class OpenFolder;
}

namespace Nuvra::Document::FileFormat {

class FileDialogFactory;

class FileFormatManager : public QObject
{
    Q_OBJECT

public:
    struct CodecInfo
    {
        QString extension; // without dot, as the filter text writes it
        FileFormatBase* format; // not owned
    };

    enum eAction { ActionLoad = 0, ActionSave = 1 };

    // Room reserved in the format list.
    static constexpr size_t ReservedFormats = 20;

    enum eBuiltIn { WithoutBuiltInFormats };
    // The layered formats (native and PSD) switched on, for the tools.
    enum eLayered { WithLayeredFormats };

    explicit FileFormatManager(QObject* parent = nullptr);
    // A registry of only the formats its owner adds, so that tests control the lookup tables.
    explicit FileFormatManager(eBuiltIn, QObject* parent = nullptr);
    explicit FileFormatManager(eLayered, QObject* parent = nullptr);
    ~FileFormatManager() override;

    // Creates the formats of the enabled groups (native, PSD, raw, images, HDR) and connects
    // ShowWarning to the application object's show_dialog slot when it has one. Each call adds its
    // groups' formats again: the default constructor has already called it with the build switches.
    void Init(bool nuvra, bool psd, bool raw, bool images, bool hdr);
    // Appends a format (taking ownership) and its extensions.
    void AddFormat(std::unique_ptr<FileFormatBase> format);
    void SetSilentMode(bool silent) { m_silent = silent; }
    // The dialogs GetOpenFileNames and GetSaveOptions show; none by default.
    void SetDialogFactory(std::shared_ptr<FileDialogFactory> factory) { m_dialogs = std::move(factory); }

    // Emits ShowWarning("Error", last error) on the registry's own thread outside silent mode.
    void ShowSaveError() const;

    // Copies of the tables in their current order.
    std::vector<FileFormatBase*> Formats() const;
    std::vector<CodecInfo> ExtensionTable() const;

    // The format of the extension (any case), moved to the front of both tables; for saving only
    // formats that can write an image of that larger side. Without a match: null when strict,
    // else the first candidate.
    FileFormatBase* GetCodec(const QString& extension, eAction action, unsigned largerSide, bool strict) const;
    bool IsSupportedExtension(const QString& extension, eAction action) const;
    // One pattern list per format ("*.jpg *.jpeg").
    QStringList SupportedExtensions(eAction action) const;

    QStringList GetOpenFileNames(QWidget* parent, const QString& folder, bool single) const;

    bool LoadPlane(const QString& path, PixelPlane& plane, shared_ptr<MetaData>& metadata, QImage* thumbnail,
        ProgressData* progress) const;
    // A cancel of `progress` ends these at the file's next read.
    bool GetImageInfo(const QString& path, ImageInfoStruct& info, ProgressData* progress = nullptr) const;
    QList<QSize> GetThumbnailSizes(const QString& path, ProgressData* progress = nullptr) const;
    bool LoadThumbnail(const QString& path, QImage& image, unsigned size, ProgressData* progress) const;

    // Options without a dialog for saving to a path (batch): native options, no panel.
    SaveOptionsPtr GetNativeSaveOptions(
        const QString& path, const PixelPlane& plane, const shared_ptr<MetaData>& metadata) const;
    // Runs the save dialog; null when cancelled (the stored choices then stay as they were).
    SaveOptionsPtr GetSaveOptions(
        QWidget* parent, const QString& proposedPath, snapshots_t& snapshots, const PixelPlane& plane) const;
    // Options without a dialog that write to an open device (publishing). Off the application
    // thread the record is built without its panel.
    SaveOptionsPtr GetSaveOptions(QIODevice* device, const QString& extension, const PixelPlane& plane,
        const shared_ptr<MetaData>& metadata) const;
    bool Save(const SaveOptionsPtr& options, ProgressData* progress) const;
    // Saves under the file name of the record's target path into `folder`, which the caller holds
    // open: the temporary file is made and renamed relative to the folder without following a link,
    // and a link at the name, found when the file is made or just before the rename, is refused
    // (`link` tells that refusal from the others), never written through. Otherwise as Save.
    bool SaveInFolder(const SaveOptionsPtr& options, ProgressData* progress, const Platform::OpenFolder& folder,
        bool* link = nullptr) const;

    // Read by the callers after a call.
    mutable QString lastSavedPath;
    mutable QString lastError;

signals:
    void ShowWarning(const QString& title, const QString& text) const;

private:
    void addExtensions(FileFormatBase* format);
    // Opens the regular file at path (a pipe, folder, socket or device is refused on the open
    // descriptor, without waiting for it) and looks up its extension's format; false with the last
    // error set.
    bool openForReading(const QString& path, QFile& file) const;
    FileFormatBase* getCodecLocked(const QString& extension, eAction action, unsigned largerSide, bool strict) const;
    bool saveToFile(const SaveOptionsPtr& options, ProgressData* progress) const;
    // Saves as `name` into `folder`; `recheck`, when not empty, is the path whose target is looked
    // at again before the rename (unreplaceable kinds of node).
    bool saveIntoFolder(const SaveOptionsPtr& options, ProgressData* progress, const Platform::OpenFolder& folder,
        const QString& name, const QString& recheck, bool* link) const;
    bool failSave(const QString& text) const;

    bool m_silent = false;
    // Guards the order of both tables.
    mutable std::mutex m_tables;
    mutable std::vector<FileFormatBase*> m_formats;
    mutable std::vector<CodecInfo> m_extensions;
    std::shared_ptr<FileDialogFactory> m_dialogs;
};

// The text after the last "." of the path (the whole path when it has none).
QString ExtensionOfPath(const QString& path);

} // namespace Nuvra::Document::FileFormat
