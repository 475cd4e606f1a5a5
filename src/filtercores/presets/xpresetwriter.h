#pragma once

// Writes presets of one mode as a preset file: XML with the document type "preset_list", a root
// naming the mode, one "preset" element per preset holding the element of the mode's option set,
// and in it one "option" element per code of that set that the preset holds, in table order.
// Booleans are written "yes" or "no"; the other values as the text they are stored as.

#include "filtercores/presets/basepreset.h"
#include "filtercores/presets/xmltools.h"

#include <QtCore/QXmlStreamWriter>

class QIODevice;

namespace Nuvra {

class XPresetWriter
{
public:
    XPresetWriter();

    // Writes presets[first..] as a file of `mode` (1 to 5) into an open device. False, writing
    // nothing, for another mode; false too when the device refused a write (a buffered device
    // may fail only when it is flushed or committed: its caller checks that).
    bool writeFile(QIODevice* device, const QList<BasePreset>& presets, int first, int mode);

private:
    void writePreset(ns_XmlTools::OptionSet set);
    void writeOptionSet(ns_XmlTools::OptionSet set);
    void writeOption(const ns_XmlTools::s_optionDef& def);

    QXmlStreamWriter xml;
    // Stands for an option that the current preset does not hold.
    const QString notFound;
    const BasePreset* current = nullptr;
    QString currentValue;
};

} // namespace Nuvra
