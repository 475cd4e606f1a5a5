#pragma once

// What the modes' results are held to in the main window's tests: a photo that every effect
// changes, a save dialog answered with a lossless PNG record, the bytes of a saved file and of a
// plane, and the engines of Tilt Shift and the sharpening mode run directly with the filter's
// parameters.

#include "mainwindowfixture.h"

#include "datastorage/tiles/datachannel.h"
#include "filtercores/focus/focusblurcores.h"
#include "filtercores/sharpen/lentikocore.h"
#include "filters/modes/parvexlensmodes.h"
#include "filters/modes/parvexlentiko.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Nuvra::Test {

// Edges, gradients and texture in every channel, so that each effect changes most pixels.
inline QImage modePhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uchar(((x / 9 + y / 7) % 2) ? 220 : 30);
            row[3 * x + 1] = uchar(255 * x / std::max(1, width - 1));
            row[3 * x + 2] = uchar(128 + 100 * std::sin(double(x * 3 + y) / 11.0));
        }
    }
    return image;
}

// The save dialog answered with a PNG record aimed at `pngPath`.
class PngDialogs : public ScriptedDialogs
{
public:
    QString pngPath;

    std::unique_ptr<Document::FileFormat::SaveFileDialog> CreateSaveDialog(QWidget*,
        const Document::FileFormat::FileFormatManager* registry, const Document::FileFormat::FileFormatBase*,
        const QString&, const QString&, Document::snapshots_t* snapshots, const DataStorage::PixelPlane& plane) override
    {
        using namespace Document::FileFormat;
        struct Save : SaveFileDialog
        {
            SaveOptionsPtr options;
            bool exec() override { return bool(options); }
            SaveOptionsPtr saveOptions() const override { return options; }
        };
        auto dialog = std::make_unique<Save>();
        const FileFormatBase* png = registry->GetCodec(QStringLiteral("png"), FileFormatManager::ActionSave,
            unsigned(std::max(plane.size().width, plane.size().height)), true);
        BaseCaps present;
        LostFeatures lost;
        png->CollectFeatures(*snapshots, plane, present, lost);
        SaveOptionsPtr options = png->CreateNativeSaveOptions(
            plane.channelSet(DataStorage::ChannelFilter(DataStorage::FilterColor | DataStorage::FilterExtra))
                .colorSpace(),
            plane.colorChannelType(), plane.size(), present, lost);
        png->FinalizeSaveOptions(options, *snapshots, plane);
        options->targetPath = pngPath;
        dialog->options = options;
        return dialog;
    }
};

inline std::vector<std::uint8_t> channelBytes(const DataStorage::PixelPlane& plane, DataStorage::Channel code)
{
    std::vector<std::uint8_t> bytes(size_t(plane.width()) * size_t(plane.height()));
    DataStorage::getData(*plane.channelReadOnly(code), plane.rect(), bytes.data(), unsigned(plane.width()));
    return bytes;
}

// One component (0 red, 1 green, 2 blue) of every pixel, row by row.
inline std::vector<std::uint8_t> imageBytes(const QImage& image, int component)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGBA8888);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(size_t(rgb.width()) * size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            bytes.push_back(rgb.constScanLine(y)[4 * x + component]);
    return bytes;
}

// The sharpening of the mode's source with the options given.
inline DataStorage::PixelPlane lentikoEngineWith(
    Document::WorkSpaceFilter* filter, const Document::Filters::s_lentikoOpt& options)
{
    auto* lentiko = dynamic_cast<Document::Filters::ParvexLentiko*>(filter);
    const DataStorage::PixelPlane source(lentiko->sourcePyramid());
    DataStorage::PixelPlane target(source);
    EXPECT_TRUE(
        Document::Filters::LentikoCore(DataStorage::RectT<int>(source.size()), source, target, options, nullptr));
    return target;
}

// The same with the options the mode's last job ran with.
inline DataStorage::PixelPlane lentikoEngine(Document::WorkSpaceFilter* filter, const DataStorage::PixelPlane&)
{
    return lentikoEngineWith(filter, dynamic_cast<Document::Filters::ParvexLentiko*>(filter)->jobOptions());
}

// Tilt Shift over the whole photo with the panel's values and the markup tool's lines.
inline DataStorage::PixelPlane tiltShiftEngine(Document::WorkSpaceFilter* filter, const DataStorage::PixelPlane& source)
{
    auto* tilt = dynamic_cast<Document::Filters::ParvexTiltShift*>(filter);
    DataStorage::PixelPlane target(source);
    const auto image = Document::Filters::LensBlur::ImageRectAtLevel(source.size(), { 0, 0 }, 0);
    EXPECT_TRUE(Document::Filters::TiltShiftCore(DataStorage::tRegion<int>(source.rect()), source, tilt->UiParams(),
        tilt->MarkupTool().GetParams(), target, 0, image, nullptr));
    return target;
}

} // namespace Nuvra::Test
