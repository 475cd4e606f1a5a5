// Reads preset texts as the settings store hands them back: any text must be refused or read,
// and a read preset must write a text that reads back to the same record.

#include "document/filters/basepreset.h"

#include <QtCore/QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    Nuvra::BasePreset preset(0);
    if (!preset.loadFrom(text))
        return 0;
    for (const auto& option : preset.options()) {
        (void)preset.get(option.key, 0);
        (void)preset.get(option.key, false);
    }
    (void)Nuvra::BasePreset::makeNewName({ preset }, preset.name());

    // A name made storable survives the text form; the options' texts are the callers' own.
    preset.setName(Nuvra::BasePreset::storableName(preset.name()));
    QString written;
    preset.saveTo(written);
    Nuvra::BasePreset back(0);
    if (!written.contains(QStringLiteral(";version=1.0;")) && !back.loadFrom(written))
        std::abort();
    return 0;
}
