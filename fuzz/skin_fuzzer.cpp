// The readers of skins: the archive reader (members, names, sizes, checksums) and the palette
// reader over both palette kinds. The first byte picks the reader; an archive's palette members
// go on to the palette reader, as a skin's would.

#include "style/extendedpalette.h"
#include "style/skinarchive.h"
#include "style/xmlpalettereader.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QPalette>

#include <cstddef>
#include <cstdint>

namespace {

void readPalettes(const QByteArray& bytes)
{
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        Nuvra::Style::XmlPaletteReader reader(&buffer);
        const QPalette palette = reader.readStdPalette(QPalette());
        (void)palette.color(QPalette::Window);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Nuvra::Style::XmlPaletteReader reader(&buffer);
    const Nuvra::Style::ExtendedPalette palette = reader.readExtPalette(Nuvra::Style::ExtendedPalette());
    (void)palette.getColor(Nuvra::Style::Skin::TopBarBackground, QColor());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1) {
        readPalettes(bytes);
        return 0;
    }
    Nuvra::Style::SkinArchive archive;
    if (!archive.read(bytes))
        return 0;
    for (const char* name : { "Standard.palette", "Extended.palette" })
        if (archive.contains(QLatin1String(name)))
            readPalettes(archive.member(QLatin1String(name)));
    return 0;
}
