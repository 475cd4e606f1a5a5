/*
 * Pulls a preset file through one forward-only XML stream, with a method for each level: root,
 * preset, option set, option. nextChild() drives the loops and keeps depth in step, so a method
 * called for an element must read on to that element's end before its caller asks for the next
 * child. Options land in the record that current points to, which is set only while a preset is
 * being read. An error ends the stream, and the nested loops then run out by themselves.
 */
#include "filtercores/presets/xpresetreader.h"

namespace Nuvra {

using namespace ns_XmlTools;

namespace {

const QString RootName = QStringLiteral("preset_list");

} // namespace

XPresetReader::XPresetReader() = default;

bool XPresetReader::readFile(QIODevice* device, QList<BasePreset>& presets, int& mode)
{
    xml.setDevice(device);
    xml.setEntityExpansionLimit(MaxEntityExpansion);
    current = nullptr;
    depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // A file without a document type passes; only a type of another name is refused here.
        if (xml.isDTD() && xml.dtdName() != RootName) {
            xml.raiseError(QStringLiteral("The file is not an 'preset_list' file."));
            return false;
        }
        if (xml.isStartElement())
            break;
    }
    if (!xml.isStartElement() || xml.name() != RootName
        || xml.attributes().value(QStringLiteral("version")) != QLatin1String("1.0")) {
        // A file that is no XML at all keeps the stream's own text.
        if (!xml.hasError() || xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            xml.raiseError(QStringLiteral("The file is not an 'preset_list' version 1.0 file."));
        return false;
    }
    const QStringView style = xml.attributes().value(QStringLiteral("useStyle"));
    const int fileMode = modeOfStyleName(style);
    if (fileMode < 0) {
        mode = -1;
        xml.raiseError(QStringLiteral("Unsupported mode '%1'.").arg(style));
        return false;
    }
    mode = fileMode;
    // The list is emptied only once the root is accepted, so a refused root leaves it as it was.
    presets.clear();
    // The root is level 1, which puts a preset at 2, its option set at 3 and an option at 4.
    depth = 1;
    while (nextChild()) {
        if (xml.name() != QLatin1String("preset")) {
            readUnknownElement();
            continue;
        }
        // Tested before the element is read: the 1000th preset finds 999 held and passes, the
        // 1001st raises the error.
        if (presets.size() >= MaxPresets) {
            xml.raiseError(QStringLiteral("The file holds more than %1 presets.").arg(MaxPresets));
            break;
        }
        const QString name = xml.attributes().value(QStringLiteral("name")).toString();
        if (name.size() > MaxNameLength) {
            xml.raiseError(QStringLiteral("A preset name is longer than %1 characters.").arg(MaxNameLength));
            break;
        }
        BasePreset preset(name, 0);
        current = &preset;
        readPreset();
        current = nullptr;
        // Also reached when the stream failed inside the preset, so the last record may hold only
        // part of its options.
        presets.append(preset);
    }
    return !xml.hasError();
}

bool XPresetReader::nextChild()
{
    if (!xml.readNextStartElement()) {
        --depth;
        return false;
    }
    if (++depth > MaxDepth) {
        xml.raiseError(QStringLiteral("The elements nest more than %1 deep.").arg(MaxDepth));
        return false;
    }
    return true;
}

void XPresetReader::readPreset()
{
    while (nextChild()) {
        const int set = optionSetOfElement(xml.name());
        if (set != 0)
            readOptionSet(OptionSet(set));
        else
            readUnknownElement();
    }
}

// Skips an element with all its descendants. The recursion is bounded by MaxDepth, since
// nextChild() counts these levels too.
void XPresetReader::readUnknownElement()
{
    while (nextChild())
        readUnknownElement();
}

void XPresetReader::readOptionSet(OptionSet set)
{
    while (nextChild()) {
        if (xml.name() == QLatin1String("option"))
            readOption(set);
        else
            readUnknownElement();
    }
}

void XPresetReader::readOption(OptionSet set)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const unsigned long key = codeOfText(attributes.value(QStringLiteral("id")));
    for (const s_optionDef& def : OptionDefs) {
        if (def.key != key)
            continue;
        if (def.optionSet == set) {
            const QStringView value = attributes.value(QStringLiteral("value"));
            if (def.type == TypeBoolean)
                current->set(key, value == QLatin1String("yes"));
            else
                current->set(key, value.toString());
        }
        break;
    }
    // The content is read and dropped; a child element in it is an error of the stream.
    xml.readElementText();
    // readElementText() has consumed the end tag, so nextChild() never sees it and the level is
    // given back here. Without this, depth would grow with each option, and the 30th in a set
    // would reach 33 and fail.
    --depth;
}

} // namespace Nuvra
