/*
 * Reads an XML palette from a device into a Qt palette or into the skin's extended palette. Both
 * entry points copy the base, run the same parsing loop on the copy and return the copy only when
 * the whole document was read, so an error never leaves a half-changed palette. The loop hands
 * each color element to the readColor overload that matches the palette type. An entry with an
 * unknown name or missing parts is passed over and keeps the base colour, whereas malformed XML, a
 * foreign document type or an oversized input fails the read and sets m_error.
 */
#include "style/xmlpalettereader.h"

#include <QtCore/QIODevice>
#include <QtCore/QXmlStreamReader>

namespace Nuvra::Style {

namespace {

struct RoleName
{
    const char* name;
    QPalette::ColorRole role;
};

constexpr RoleName StandardRoles[] = {
    { "WindowText", QPalette::WindowText },
    { "Button", QPalette::Button },
    { "Light", QPalette::Light },
    { "Midlight", QPalette::Midlight },
    { "Dark", QPalette::Dark },
    { "Mid", QPalette::Mid },
    { "Text", QPalette::Text },
    { "BrightText", QPalette::BrightText },
    { "ButtonText", QPalette::ButtonText },
    { "Base", QPalette::Base },
    { "Window", QPalette::Window },
    { "Shadow", QPalette::Shadow },
    { "Highlight", QPalette::Highlight },
    { "HighlightedText", QPalette::HighlightedText },
    { "Link", QPalette::Link },
    { "LinkVisited", QPalette::LinkVisited },
    { "AlternateBase", QPalette::AlternateBase },
    { "ToolTipBase", QPalette::ToolTipBase },
    { "ToolTipText", QPalette::ToolTipText },
};

// The values of a colour attribute; empty parts are skipped and a part that is no number counts
// as 0.
QList<int> colorValues(QStringView text)
{
    QList<int> values;
    for (QStringView part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "255; x;0" gives 255, 0, 0: a bad part keeps its place, so the later values do not
        // shift.
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        values.append(ok ? v : 0);
    }
    return values;
}

bool inByteRange(int v)
{
    return v >= 0 && v <= 255;
}

// An invalid colour when any value is outside 0..255 (QColor would warn on every such value).
QColor makeColor(int r, int g, int b, int a)
{
    if (!inByteRange(r) || !inByteRange(g) || !inByteRange(b) || !inByteRange(a))
        return QColor();
    return QColor(r, g, b, a);
}

} // namespace

XmlPaletteReader::XmlPaletteReader(QIODevice* device)
    : m_device(device)
{
}

void XmlPaletteReader::readColor(const QXmlStreamReader& xml, QPalette& palette)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString name = attributes.value(QLatin1String("name")).trimmed().toString();
    const RoleName* found = nullptr;
    for (const RoleName& r : StandardRoles)
        if (name == QLatin1String(r.name))
            found = &r;
    if (!found)
        return;
    static constexpr std::pair<const char*, QPalette::ColorGroup> Groups[] = {
        { "active", QPalette::Active },
        { "inactive", QPalette::Inactive },
        { "disabled", QPalette::Disabled },
    };
    // The colours are collected first, and palette is changed only when all the groups are present
    // with at least three values each; a missing one leaves the role as it was. Values past the
    // third are ignored and the alpha is 255.
    QColor colors[3];
    for (int g = 0; g < 3; ++g) {
        if (!attributes.hasAttribute(QLatin1String(Groups[g].first)))
            return;
        const QList<int> v = colorValues(attributes.value(QLatin1String(Groups[g].first)));
        if (v.size() < 3)
            return;
        colors[g] = makeColor(v[0], v[1], v[2], 255);
    }
    for (int g = 0; g < 3; ++g)
        palette.setBrush(Groups[g].second, found->role, QBrush(colors[g], Qt::SolidPattern));
}

void XmlPaletteReader::readColor(const QXmlStreamReader& xml, ExtendedPalette& palette)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const Skin::ColorId id = colorIdFromName(attributes.value(QLatin1String("name")).trimmed().toString());
    if (id == Skin::None || !attributes.hasAttribute(QLatin1String("active")))
        return;
    const QList<int> v = colorValues(attributes.value(QLatin1String("active")));
    QColor color;
    // Three values give an opaque colour, a fourth is the alpha: "10;20;30;128" is about half
    // transparent. Any other number of values leaves the entry unset.
    if (v.size() == 3)
        color = makeColor(v[0], v[1], v[2], 255);
    else if (v.size() == 4)
        color = makeColor(v[0], v[1], v[2], v[3]);
    else
        return;
    // A value out of range, as in "300;0;0", stores opaque black instead of an invalid colour.
    palette.setColor(id, color.isValid() ? color.rgba() : qRgba(0, 0, 0, 255));
}

// Colours are written into work as they are met, so after a false return it may hold part of the
// document; callers pass a copy. When a name occurs twice, the later entry wins.
template <class Palette> bool XmlPaletteReader::read(Palette& work)
{
    m_error.clear();
    if (!m_device || !m_device->isReadable()) {
        m_error = QStringLiteral("The palette cannot be read");
        return false;
    }
    // Checked before parsing starts, so an oversized document is not parsed at all.
    if (m_device->size() > MaxDocumentSize) {
        m_error = QStringLiteral("The palette is larger than %1 bytes").arg(MaxDocumentSize);
        return false;
    }
    QXmlStreamReader xml(m_device);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("color"))
                readColor(xml, work);
            break;
        case QXmlStreamReader::DTD:
            // A document without a DTD is accepted, since the type is checked only where one is
            // declared.
            if (xml.dtdName() != QLatin1String("palette")) {
                m_error = QStringLiteral("Type of document is not a palette");
                return false;
            }
            break;
        case QXmlStreamReader::Invalid:
            m_error = QStringLiteral("Malformed palette at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
            return false;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        m_error = QStringLiteral("Malformed palette at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

QPalette XmlPaletteReader::readStdPalette(const QPalette& base)
{
    QPalette work = base;
    return read(work) ? work : base;
}

ExtendedPalette XmlPaletteReader::readExtPalette(ExtendedPalette base)
{
    ExtendedPalette work = base;
    return read(work) ? work : base;
}

} // namespace Nuvra::Style
