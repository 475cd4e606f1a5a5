#pragma once

// Reads the palette files of a skin: "Standard.palette" (Qt palette roles, three colour groups)
// and "Extended.palette" (the skin's named colours). Both are XML: an optional document type
// that must be "palette", and one "color" element per entry at any depth, with the attributes
// "name", "active", "inactive" and "disabled" holding red;green;blue[;alpha].
//
// Skins come from outside the program, so a read either succeeds as a whole or leaves the base
// palette untouched: a wrong document type, malformed XML or a device that fails mid-way gives the
// base back with errorString() set; entries read before the fault are dropped. Entries the format
// does not know, and colours with too few values, are skipped (a skin may hold entries of other
// versions).

#include "style/extendedpalette.h"

#include <QtCore/QString>
#include <QtGui/QPalette>

class QIODevice;
class QXmlStreamReader;

namespace Nuvra::Style {

class XmlPaletteReader
{
public:
    // Largest palette document read (bytes); the built-in ones are a few kilobytes.
    static constexpr qint64 MaxDocumentSize = 1 << 20;

    // The device is opened by the caller and must outlive the reader.
    explicit XmlPaletteReader(QIODevice* device);

    // base with the document's entries applied; base itself when the document is refused.
    QPalette readStdPalette(const QPalette& base);
    ExtendedPalette readExtPalette(ExtendedPalette base);

    // Reads the "color" element at the reader's position into the palette.
    static void readColor(const QXmlStreamReader& xml, QPalette& palette);
    static void readColor(const QXmlStreamReader& xml, ExtendedPalette& palette);

    // Why the last read was refused; empty after a read that succeeded.
    const QString& errorString() const { return m_error; }

private:
    template <class Palette> bool read(Palette& work);

    QIODevice* m_device;
    QString m_error;
};

} // namespace Nuvra::Style
