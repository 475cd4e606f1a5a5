#pragma once

// Reads a preset file: learns its mode from the root and reads every "preset" element into a
// record, taking the options of any of the four option-set elements it holds. Codes that the
// option table does not list, or that belong to another set than the element around them, are
// ignored; "yes" is the only true boolean.
//
// The file comes from outside: it may hold at most MaxPresets presets with names of at most
// MaxNameLength characters, its entities may expand to at most MaxEntityExpansion characters and
// its elements nest at most MaxDepth deep. Every failure is raised on the XML stream, whose error
// text, line and column the caller shows.

#include "filtercores/presets/basepreset.h"
#include "filtercores/presets/xmltools.h"

#include <QtCore/QXmlStreamReader>

class QIODevice;

namespace Nuvra {

class XPresetReader
{
public:
    static constexpr int MaxPresets = 1000;
    static constexpr int MaxNameLength = 256;
    static constexpr int MaxEntityExpansion = 1024;
    static constexpr int MaxDepth = 32;

    XPresetReader();

    // True when the whole file was read: `presets` then holds its presets (its former contents
    // are gone) and `mode` its mode, 1 to 5. On false, stream() holds the error; `presets` may be
    // emptied or partly filled, and `mode` is -1 when the file's mode was not recognised.
    bool readFile(QIODevice* device, QList<BasePreset>& presets, int& mode);

    const QXmlStreamReader& stream() const noexcept { return xml; }

private:
    void readPreset();
    void readUnknownElement();
    void readOptionSet(ns_XmlTools::OptionSet set);
    void readOption(ns_XmlTools::OptionSet set);
    // Moves to the next child start element of the current element (false at its end or an error).
    bool nextChild();

    QXmlStreamReader xml;
    BasePreset* current = nullptr;
    int depth = 0;
};

} // namespace Nuvra
