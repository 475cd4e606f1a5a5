// The Levels presets reader over arbitrary file bytes: every value read is within its range, and
// what the store writes reads back as the same presets.

#include "app/settings/settingsxml.h"
#include "document/adjustments/levelspresets.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using Nuvra::Document::LevelsPresets;

namespace {

bool inRange(const Nuvra::DataStorage::LevelsParam& r)
{
    auto unit = [](float v) { return v >= 0.0f && v <= 1.0f; };
    return unit(r.SrcDark) && unit(r.SrcLight) && unit(r.DstDark) && unit(r.DstLight)
        && r.Gamma >= LevelsPresets::MinGamma && r.Gamma <= LevelsPresets::MaxGamma && !r.isIdentity();
}

bool samePresets(const LevelsPresets::PresetMap& a, const LevelsPresets::PresetMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second->colorSpace != j->second->colorSpace
            || i->second->params.size() != j->second->params.size())
            return false;
        for (auto p = i->second->params.begin(), q = j->second->params.begin(); p != i->second->params.end(); ++p, ++q)
            if (p->first != q->first || !p->second.isEqual(q->second))
                return false;
    }
    return true;
}

// The reader's warnings about damaged files are expected here, and would only slow the run.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    static const bool installed = (Nuvra::InstallXmlFileSettings(), qInstallMessageHandler(&quiet), true);
    (void)installed;
    const QString path = folder.path() + QStringLiteral("/levels.presets");
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".bak"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    LevelsPresets store(path);
    store.Load();
    for (const auto& [name, preset] : store.presets) {
        if (name.isEmpty() || preset->params.empty())
            std::abort();
        for (const auto& [channel, record] : preset->params)
            if (!inRange(record))
                std::abort();
    }
    if (store.presets.empty())
        return 0;
    if (!store.Save())
        return 0; // a name the format cannot hold as a value is the writer's to refuse
    LevelsPresets again(path);
    again.Load();
    if (!samePresets(store.presets, again.presets))
        std::abort();
    return 0;
}
