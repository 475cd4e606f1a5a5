#pragma once

// A print job into a file. QPrinter's own file output truncates the file when the job starts and
// never looks at a write's result, so a cancel, a crash or a full disk would cost the file that
// was there. Here the job paints on a PDF writer set up as the printer (page layout, resolution,
// PDF version, title, creator, and its grey mode, see Grayscale), whose bytes go into a new
// temporary file beside the printer's output file. Only Commit, after a job that ended well,
// replaces the file, by a rename, once every byte was taken by the disk and synced; a job given
// up (Discard, or the object destroyed) leaves the file that was there byte for byte as it was,
// and nothing beside it. A target that is no regular file (a folder, a pipe, a device) is never
// opened: a rename would put a file in its place.
//
// Made, painted on and destroyed on the GUI thread; Commit may run on the job's thread once the
// painter has ended, while nothing else touches the object.

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <memory>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace Nuvra::Platform {
class WatchedSaveFile;
}

namespace Nuvra {

class PrintFileOutput
{
public:
    // Whether the printer writes a file rather than printing on paper.
    static bool PrintsToFile(const QPrinter& printer);

    // Opens the temporary file beside the printer's output file; see IsOpen.
    explicit PrintFileOutput(const QPrinter& printer);
    ~PrintFileOutput();
    PrintFileOutput(const PrintFileOutput&) = delete;
    PrintFileOutput& operator=(const PrintFileOutput&) = delete;

    // False when the file cannot be written; OpenError says why.
    bool IsOpen() const noexcept { return m_writer != nullptr; }
    const QString& OpenError() const noexcept { return m_openError; }
    // What the job paints on while the object is open.
    QPagedPaintDevice* Device() const noexcept;
    const QString& Target() const noexcept { return m_target; }
    // Whether something was at the target when the job began (it is there still unless Commit
    // replaced it).
    bool HadFile() const noexcept { return m_hadFile; }

    // The printer asks for grey output, which its own file output makes and a PDF writer does not:
    // the job hands over grey images and colours instead (Gray).
    bool Grayscale() const noexcept { return m_grayscale; }
    static QImage Gray(const QImage& image);
    static QColor Gray(const QColor& colour);

    // After the painter has ended: puts the file in place. Empty when it is there, otherwise the
    // device's reason, and the temporary file is gone.
    QString Commit();
    // Gives the job's file up; the temporary file goes.
    void Discard();

private:
    QString m_target;
    QString m_openError;
    bool m_hadFile = false;
    bool m_grayscale = false;
    std::unique_ptr<Platform::WatchedSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
};

} // namespace Nuvra
