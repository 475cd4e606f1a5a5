// The XML settings reader over arbitrary bytes; what it reads must write and read back again.

#include "app/settings/settingsxml.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QMap<QString, QVariant> map;
    if (!Nuvra::SettingsXML::ReadXmlFile(in, map) || map.isEmpty())
        return 0;
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    if (!Nuvra::SettingsXML::WriteXmlFile(out, map))
        return 0; // a key the format cannot hold: the writer refuses it
    out.close();
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    QMap<QString, QVariant> reread;
    if (!Nuvra::SettingsXML::ReadXmlFile(again, reread))
        std::abort(); // the writer produced a file its own reader refuses
    return 0;
}
