// Preset files: any input must be read or refused without a crash, a hang or unbounded memory;
// what is read must come back from the writer as a file that reads again with the same mode and
// the same preset names.

#include "filtercores/presets/xpresetreader.h"
#include "filtercores/presets/xpresetwriter.h"
#include "quietmessages.h"

#include <QtCore/QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(Nuvra::Fuzz::quietMessages), true);
    (void)quiet;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    QList<Nuvra::BasePreset> presets;
    int mode = 0;
    Nuvra::XPresetReader reader;
    if (!reader.readFile(&input, presets, mode))
        return 0;
    if (mode < 1 || mode > 5 || presets.size() > Nuvra::XPresetReader::MaxPresets)
        std::abort();

    QByteArray written;
    QBuffer output(&written);
    output.open(QIODevice::WriteOnly);
    Nuvra::XPresetWriter writer;
    if (!writer.writeFile(&output, presets, 0, mode))
        std::abort();
    output.close();
    output.open(QIODevice::ReadOnly);
    QList<Nuvra::BasePreset> again;
    int againMode = 0;
    Nuvra::XPresetReader second;
    if (!second.readFile(&output, again, againMode) || againMode != mode || again.size() != presets.size())
        std::abort();
    for (qsizetype i = 0; i < presets.size(); ++i)
        if (again[i].name != presets[i].name)
            std::abort();
    return 0;
}
