// The batch text of Iris Blur and Tilt Shift: any text must read without a crash; a text that is
// taken gives a record within its ranges whose weight maps answer numbers in 0..1, and whose own
// text reads back to the same text.

#include "filtercores/focus/bluririsparams.h"
#include "filtercores/focus/irishelper.h"
#include "filtercores/focus/tiltshifthelper.h"
#include "filtercores/focus/tiltshiftparams.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace Nuvra::Document::Filters;

void checkWeights(const MarkupValHelper& weights)
{
    for (int y = -8; y < 72; y += 7)
        for (int x = -8; x < 104; x += 9) {
            const float w = weights.WeightAt(x, y);
            if (!(w >= 0.0f && w <= 1.0f))
                std::abort();
        }
    LensBlurParams lens;
    (void)weights.MaxKernelSize(lens, 2);
}

void checkLens(const LensBlurParams& p)
{
    if (p.Radius < LensRadiusMin || p.Radius > LensRadiusMax || p.Creamy < LensCreamyMin || p.Creamy > LensCreamyMax
        || p.Vertices < LensVerticesMin || p.Vertices > LensVerticesMax)
        std::abort();
}

} // namespace

// The refusals are logged; the fuzzer's own output stays readable without them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const Nuvra::Detail::RectT<double> image(0, 0, 96, 64);

    BlurIrisParams iris;
    if (iris.setByString(text)) {
        checkLens(iris.lens);
        checkWeights(IrisHelper(iris.iris, image));
        const QString written = iris.asString();
        BlurIrisParams again;
        if (!again.setByString(written) || again.asString() != written)
            std::abort();
    } else if (!(iris.lens == LensBlurParams()) || !iris.iris.IsDefault()) {
        std::abort();
    }

    TiltShiftParams band;
    if (band.setByString(text)) {
        checkLens(band.lens);
        checkWeights(TiltShiftHelper(band.band, image));
        const QString written = band.asString();
        TiltShiftParams again;
        if (!again.setByString(written) || again.asString() != written)
            std::abort();
    } else if (!(band.lens == LensBlurParams()) || !band.band.IsDefault()) {
        std::abort();
    }
    return 0;
}
