#include "print/printfileoutput.h"

#include "platform/regularfile.h"
#include "platform/watchedsavefile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

#include <cerrno>

#include <sys/stat.h>

namespace Nuvra {

bool PrintFileOutput::PrintsToFile(const QPrinter& printer)
{
    return !printer.outputFileName().isEmpty();
}

PrintFileOutput::PrintFileOutput(const QPrinter& printer)
    : m_target(QFileInfo(printer.outputFileName()).absoluteFilePath())
    , m_grayscale(printer.colorMode() == QPrinter::GrayScale)
{
    // A link is followed as the printer's own output would follow it; a link to nothing is a
    // file still to be made.
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(m_target).constData(), &info) == 0) {
        m_hadFile = true;
        if (Platform::KindOfMode(info.st_mode) != Platform::FileRefusal::None) {
            m_openError = QCoreApplication::translate("PrintFilter", "This is not a regular file.");
            return;
        }
    } else if (errno != ENOENT) {
        m_openError = qt_error_string(errno);
        return;
    }

    m_file = std::make_unique<Platform::WatchedSaveFile>(m_target);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_openError = m_file->errorString();
        m_file.reset();
        return;
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setPdfVersion(printer.pdfVersion());
    m_writer->setResolution(printer.resolution());
    m_writer->setPageLayout(printer.pageLayout());
    m_writer->setTitle(printer.docName());
    m_writer->setCreator(printer.creator());
}

PrintFileOutput::~PrintFileOutput()
{
    Discard();
}

QPagedPaintDevice* PrintFileOutput::Device() const noexcept
{
    return m_writer.get();
}

QImage PrintFileOutput::Gray(const QImage& image)
{
    // The grey of the printer's own output: qGray of each pixel, its alpha kept.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(row[x]);
            row[x] = qRgba(g, g, g, qAlpha(row[x]));
        }
    }
    return grey;
}

QColor PrintFileOutput::Gray(const QColor& colour)
{
    const int g = qGray(colour.rgb());
    return QColor(g, g, g, colour.alpha());
}

QString PrintFileOutput::Commit()
{
    if (!m_file)
        return m_openError;
    QString failure = m_file->failure();
    if (failure.isEmpty() && !m_file->commit())
        failure = m_file->errorString();
    Discard();
    return failure;
}

void PrintFileOutput::Discard()
{
    // The writer first: it holds the file. A file not committed removes its temporary file as it
    // goes.
    m_writer.reset();
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}

} // namespace Nuvra
