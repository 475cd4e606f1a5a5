#pragma once

// Stroke-map files (".lenstrokes"): a palette PNG whose pixel indices are the stroke codes, with
// a colour table of exactly four entries (none transparent, red, green, blue). Only Qt is used
// here, so that the checks of a file can be exercised without a window.
//
// A file comes from outside: its size is read from the header and checked against the document
// and an allocation limit before any pixel is decoded. The platform's decoder reads an index
// beyond the table as 0 (no stroke), so every index taken is a code of the table.

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

class QIODevice;

namespace Nuvra::StrokeFiles {

inline constexpr const char* Suffix = ".lenstrokes";
inline constexpr int PaletteEntries = 4;
// A file may be this many times wider or taller than the document (a marking made on a larger
// copy of the photo), and hold at most MaxPixels indices.
inline constexpr int MaxScale = 16;
inline constexpr qint64 MaxPixels = qint64(1) << 30;

QList<QRgb> palette();

// An 8-bit indexed image of `size` with the stroke palette, every index 0.
QImage makeImage(const QSize& size);

// The outcome of reading a file: the decoded 8-bit indexed image, or the message of the first
// failed check (its texts as the main window shows them; `path` goes into the read error).
struct ReadResult
{
    QImage image;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

ReadResult readImage(QIODevice* device, const QString& path, const QSize& documentSize);
ReadResult readFile(const QString& path, const QSize& documentSize);

// Writes the image as PNG through a temporary file renamed over `path`; on failure the old file
// stays and `error` gets the cause.
bool writeFile(const QImage& image, const QString& path, QString* error);

} // namespace Nuvra::StrokeFiles
