// The one-line text form of a preset, as the settings store holds it: any text must read without
// a crash, and whatever record it leaves must come back unchanged from its own text form.

#include "filtercores/presets/basepreset.h"

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    Nuvra::BasePreset read(QStringLiteral("before"), 0);
    read.loadFrom(text);

    QString written;
    read.saveTo(written);
    Nuvra::BasePreset again(QStringLiteral("other"), 0);
    if (!again.loadFrom(written) || again.name != read.name || again.options != read.options
        || again.version != Nuvra::BasePreset::currentVer)
        std::abort();

    if (Nuvra::BasePreset::unescapeText(Nuvra::BasePreset::escapeText(text)) != text)
        std::abort();

    const QList<Nuvra::BasePreset> list { read, again };
    const QString fresh = Nuvra::BasePreset::makeNewName(list, read.name);
    if (fresh == read.name || !(fresh.endsWith(QLatin1Char(')')) || fresh.endsWith(QStringLiteral(" [?]"))))
        std::abort();
    return 0;
}
