// The Curves presets reader over arbitrary file bytes: every point and value read lies in 0..1,
// points grow in x, no kept curve is identity, and what the store writes reads back the same.

#include "app/settings/settingsxml.h"
#include "document/adjustments/curvespresets.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using Nuvra::Document::CurvesPresets;

namespace {

bool sound(const Nuvra::DataStorage::CurvesParam& p)
{
    auto unit = [](float v) { return v >= 0.0f && v <= 1.0f; };
    for (size_t i = 0; i < p.points.size(); ++i)
        if (!unit(p.points[i].x) || !unit(p.points[i].y) || (i > 0 && !(p.points[i].x > p.points[i - 1].x)))
            return false;
    for (float v : p.curve)
        if (!unit(v))
            return false;
    return !p.IsIdentity() && p.points.size() <= size_t(CurvesPresets::MaxPoints)
        && p.curve.size() <= size_t(CurvesPresets::MaxValues);
}

bool samePresets(const CurvesPresets::PresetMap& a, const CurvesPresets::PresetMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || i->second->colorSpace != j->second->colorSpace
            || !(i->second->curves == j->second->curves))
            return false;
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
    const QString path = folder.path() + QStringLiteral("/curves.presets");
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".bak"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    CurvesPresets store(path);
    store.Load();
    for (const auto& [name, preset] : store.presets) {
        if (name.isEmpty() || preset->curves.empty())
            std::abort();
        for (const auto& [channel, curve] : preset->curves)
            if (!sound(curve))
                std::abort();
    }
    if (store.presets.empty())
        return 0;
    if (!store.Save())
        return 0; // a name the format cannot hold as a value is the writer's to refuse
    CurvesPresets again(path);
    again.Load();
    if (!samePresets(store.presets, again.presets))
        std::abort();
    return 0;
}
