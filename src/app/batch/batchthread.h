#pragma once

// The worker of a batch run: walks the source folder (optionally its whole tree), loads each
// image file, hands its pixels to makeImage, and saves the result into the target folder in the
// chosen format. It never touches a widget or the settings store.
//
// The GUI thread fills the inputs and calls readSaveSettings before start(), and reads the
// outputs only after the thread has finished. While it runs, the progress record (its cancel flag
// is the batch's) and the answer to the replace question are the only shared values.
//
// A file that fails to load, process or save is listed and the run goes on with the next one. Two
// sources that would give one result name, or a result that would land on a file of the run, get
// a numbered name instead. Only regular files inside the target folder are written: a result whose
// name is taken by a link (to anything or to nothing) or by a node that is no file gets a numbered
// name beside it, and the files of a folder reached through a link in the target tree fail. The
// plan's look at the tree is not trusted at the moment of writing: each result is written through
// the target folder held open, below it without following a link, into a new file renamed over the
// result's name, and a link found then makes that file fail. A run into its source folder leaves
// out the results of an earlier run, in any save mode: a file named as some save mode names a
// result of a source beside it, and saved by this program as its metadata says (a format that
// keeps no such mark is judged by the name alone, which only the source's own format gives it).
// A photo of the user's that is only named so is processed; every file left out is named in the
// report with its reason, in the ordinary end report where nothing failed. A source whose name is
// not valid UTF-8 cannot be carried to the formats and is listed as failed, and so is a sub-folder
// of such a name in a recursive run, named as a folder. Results that would replace files that were there before the
// run are announced once, before the first file, through replaceQuestion; a run nobody listens to
// replaces them, and No keeps them and processes only the other sources. A target folder whose name no longer leads
// to the folder written into (renamed, replaced or removed meanwhile) stops the run, and the report
// says where the results are. A cancel ends the whole run without an error text.

#include "app/batch/savemodes.h"
#include "base/progressdata.h"
#include "base/sharedptr.h"
#include "datastorage/plane/pixelplane.h"
#include "formats/fileformatbase.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace Nuvra::Document {
class MetaData;
namespace FileFormat {
class FileFormatManager;
}
} // namespace Nuvra::Document

namespace Nuvra {

namespace Platform {
class OpenFolder;
}

// One scanned folder and its image files, in name order.
struct s_scanNode
{
    QDir dir;
    QList<QFileInfo> files;
};

class BatchThread : public QThread
{
    Q_OBJECT

public:
    // The "Save As" choices (savemodes.h).
    using eSaveMode = Nuvra::eSaveMode;
    using enum Nuvra::eSaveMode;
    static constexpr int BarRange = 100;
    // Progress parts of one file: load, process, save.
    static constexpr double LoadShare = 0.1;
    static constexpr double ProcessShare = 0.7;
    static constexpr double SaveShare = 0.2;

    explicit BatchThread(QObject* parent = nullptr);
    ~BatchThread() override;

    // Inputs.
    QString sourceFolder;
    QString targetFolder;
    bool recursive = false;
    int saveMode = SaveAsSource;

    // The file being processed; replaced by a fresh record before each load.
    Document::shared_ptr<Document::MetaData> metadata;
    DataStorage::ProgressData progress { false };

    // Outputs: empty when every file was saved (files left out too: endReport) or the run was
    // cancelled; otherwise the reason the run could not start or wrote nothing, or report(): why it
    // stopped and where its results are, and the list of the files that failed with their reasons.
    QString errorText;
    QStringList failedFiles;
    // The files of the source folders that were no sources (earlier results), with the reasons.
    QStringList leftOutFiles;
    // The results written, in order.
    QStringList savedFiles;

    // The save choices of every writable format as the settings store holds them; GUI thread,
    // before start(). Without it the formats' defaults apply.
    void readSaveSettings();

    // The report of a run that went through its files: why it stopped early, if it did, and at most
    // `shown` of the failed files and of the files left out (all when negative), "..." standing for
    // the rest.
    QString report(qsizetype shown = -1) const;
    // The end report of a run that processed and saved every file it took but left some out (its
    // error text empty): that it did, and report(shown); empty for any other run.
    QString endReport(qsizetype shown = -1) const;

    // "Time remain: ..." for `elapsedMs` after `doneBytes` of `totalBytes`.
    static QString timeRemainingText(qint64 elapsedMs, qint64 totalBytes, qint64 doneBytes);
    // The JPEG quality a save mode writes, or -1 when it keeps the stored one.
    static int jpegQualityOf(int saveMode) noexcept;
    // Why a sub-folder at `path` whose name is not valid UTF-8 is listed as failed.
    static QString uncarriedFolderText(const QString& path);

public slots:
    void setCancel();
    // The answer to replaceQuestion: true replaces the files; false keeps them, and the run
    // processes only the sources of the other results.
    void answerReplace(bool replace);

signals:
    // Line 1 is the status line, 2 the time line, 3 the file line.
    void setLabelText(int line, const QString& text);
    // The results that would replace files already there; answered through answerReplace.
    void replaceQuestion(const QStringList& paths);

protected:
    void run() override;
    // Processes `image` in place; false on failure (in practice a cancel).
    virtual bool makeImage(DataStorage::PixelPlane& image, DataStorage::ProgressData& progress, QString& errorText) = 0;

private:
    struct PlannedFile
    {
        QFileInfo source;
        QString result;
    };
    struct PlannedNode
    {
        QString targetFolder;
        // The target folder below the target (or source) folder the run writes into: "" or "/a/b".
        QString relative;
        // The link on the way to the target folder; its files fail, as nothing is written through it.
        QString throughLink;
        QList<PlannedFile> files;
    };
    // The canonical source and target folders of a run, and whether they are one.
    struct RunFolders
    {
        QString source;
        QString target;
        bool same = false;
    };
    // The files of a run and their bytes.
    struct RunSize
    {
        qint64 files = 0;
        qint64 bytes = 0;
    };
    enum class Answer { None, Replace, Keep };

    void runBatch();
    // The folders' canonical paths; false with the error text when the run cannot start.
    bool checkFolders(RunFolders& folders);
    bool scan(const QStringList& patterns, QList<s_scanNode>& nodes);
    // Lists as failed the files of `dir` that match `patterns`, and in a recursive run its folders,
    // whose names cannot be carried.
    void failUncarriedNames(const QDir& dir, const QStringList& patterns);
    // The extension of the result of a source with extension `sourceExtension` in `mode`.
    static QString resultExtension(
        const Document::FileFormat::FileFormatManager& registry, int mode, const QString& sourceExtension);
    // Leaves out of a run into its own folder the earlier results among its files.
    void leaveOutOwnResults(const Document::FileFormat::FileFormatManager& registry, QList<s_scanNode>& nodes);
    QList<PlannedNode> plan(const Document::FileFormat::FileFormatManager& registry, const QList<s_scanNode>& nodes,
        const RunFolders& folders) const;
    // Asks before results replace files and leaves out the sources of those kept; false when the
    // run ends there (cancelled, or nothing left to do), `size` what is left otherwise.
    bool settleReplacements(QList<PlannedNode>& planned, RunSize& size);
    // Replace when nobody is asked, None when the run was cancelled meanwhile.
    Answer askReplace(const QStringList& existing);
    // Processes the planned files; false when the run was cancelled.
    bool runPlanned(const Document::FileFormat::FileFormatManager& registry, const Platform::OpenFolder& root,
        const QList<PlannedNode>& planned, const QString& target, const RunSize& size);
    // Whether the target's name still leads to the folder the run writes into; otherwise the end
    // note says where the results are now (or that they went with the folder) and the saved files
    // are named where they are.
    bool targetStillThere(const Platform::OpenFolder& root, const QString& target);
    // One file: false when the run was cancelled.
    bool processFile(const Document::FileFormat::FileFormatManager& registry, const Platform::OpenFolder& root,
        const PlannedNode& node, const PlannedFile& file, double part);
    // The save options of `file`'s result as the settings and the save mode make them; null with
    // the reason when the format cannot save the image.
    Document::FileFormat::SaveOptionsPtr resultOptions(const Document::FileFormat::FileFormatManager& registry,
        const PlannedFile& file, const DataStorage::PixelPlane& plane, QString& reason) const;
    // Writes the image of `options` as `file`'s result into its folder below `root`, without
    // following a link; false with the reason when it could not.
    bool saveResult(const Document::FileFormat::FileFormatManager& registry, const Platform::OpenFolder& root,
        const PlannedNode& node, const PlannedFile& file, const Document::FileFormat::SaveOptionsPtr& options,
        QString& reason);
    void applySaveSettings(Document::FileFormat::FileSaveOptionsBase& options) const;
    void fail(const QFileInfo& file, const QString& reason);
    void fail(const QString& path, const QString& reason);

    // Records made on the GUI thread from the settings store, by lower-case extension, with the
    // registry whose formats they name.
    std::unique_ptr<Document::FileFormat::FileFormatManager> m_settingsRegistry;
    std::map<QString, Document::FileFormat::SaveOptionsPtr> m_saveSettings;

    // Why the run stopped before its end, and where its results are.
    QString m_endNote;
    // Whether the run went through its planned files (not cancelled, not refused at the start).
    bool m_ranThrough = false;

    std::mutex m_answerMutex;
    std::condition_variable m_answerChanged;
    Answer m_answer = Answer::None;
};

} // namespace Nuvra
