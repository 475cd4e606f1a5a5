/*
 * Streams presets to the device from the root down to single options, building no document in
 * memory. The levels share two members: current, the preset being written, and currentValue, the
 * text that writeOptionSet() looks up for writeOption(). Each must be set before the next level is
 * called. The option table is the same one that XPresetReader searches.
 */
#include "filtercores/presets/xpresetwriter.h"

namespace Nuvra {

using namespace ns_XmlTools;

XPresetWriter::XPresetWriter()
    : notFound(QStringLiteral("***Not Found***"))
{
    xml.setAutoFormatting(true);
}

bool XPresetWriter::writeFile(QIODevice* device, const QList<BasePreset>& presets, int first, int mode)
{
    const char* style = modeStyleName(mode);
    if (!style)
        return false;
    const OptionSet set = modeOptionSet(mode);
    xml.setDevice(device);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE preset_list>"));
    xml.writeStartElement(QStringLiteral("preset_list"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeAttribute(QStringLiteral("useStyle"), QLatin1String(style));
    // A negative first counts as 0; one at or past the list's end gives a root without presets.
    for (qsizetype i = std::max(first, 0); i < presets.size(); ++i) {
        xml.writeStartElement(QStringLiteral("preset"));
        xml.writeAttribute(QStringLiteral("name"), presets[i].name);
        current = &presets[i];
        writePreset(set);
        xml.writeEndElement();
    }
    current = nullptr;
    // This also closes the root element, which is still open here.
    xml.writeEndDocument();
    const bool ok = !xml.hasError();
    // The writer outlives this call, so it must not keep a pointer to the caller's device.
    xml.setDevice(nullptr);
    return ok;
}

void XPresetWriter::writePreset(OptionSet set)
{
    for (const s_optionSetDef& def : OptionSetDefs) {
        if (def.optionSet != set)
            continue;
        xml.writeStartElement(QLatin1String(def.elementName));
        // XPresetReader does not use this number: it tells the set by the element's name.
        xml.writeAttribute(QStringLiteral("id"), QString::number(int(set)));
        writeOptionSet(set);
        xml.writeEndElement();
    }
}

void XPresetWriter::writeOptionSet(OptionSet set)
{
    for (const s_optionDef& def : OptionDefs) {
        if (def.optionSet != set)
            continue;
        currentValue = current->get(def.key, notFound);
        if (currentValue != notFound)
            writeOption(def);
    }
}

void XPresetWriter::writeOption(const s_optionDef& def)
{
    // The attributes written next still go into this tag, which needs no writeEndElement().
    xml.writeEmptyElement(QStringLiteral("option"));
    xml.writeAttribute(QStringLiteral("id"), codeText(def.key));
    if (def.type == TypeBoolean)
        xml.writeAttribute(
            QStringLiteral("value"), currentValue == QLatin1String("1") ? QStringLiteral("yes") : QStringLiteral("no"));
    else
        xml.writeAttribute(QStringLiteral("value"), currentValue);
}

} // namespace Nuvra
