// Lookup tables filled by running colour transforms: the prelinearisation curves of a device
// link, the soft-proof preview table and the gamut-check table.

#include "cmm/converters/dynamicprocessing.h"
#include "cmm/lut/lut.h"
#include "cmm/math/adaptation.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Nuvra::CMM {

namespace {

// Pixel buffers handed to the converters: room for the largest working pixel in any sample
// size, so a converter never writes past them whatever its code says.
struct alignas(8) PixelBuffer
{
    unsigned short v[CMM_WORKING_PIXEL_SIZE * 2] = {};
};

bool IsGrayOrRgb(icColorSpaceSignature space)
{
    return space == icSigGrayData || space == icSigRgbData;
}

// A curve that stays within 768 codes of the straight line from 5 entries on gains nothing
// from prelinearisation.
bool IsCloseToLinear(const cGammaTable& curve)
{
    const std::size_t n = curve.Size();
    if (n < 6)
        return true;
    const std::int64_t last = std::int64_t(n) - 1;
    for (std::size_t k = 5; k < n; ++k) {
        const std::int64_t straight = (std::int64_t(k) * 65535 * 2 + last) / (2 * last);
        if (std::llabs(std::int64_t(curve[k]) - straight) > 768)
            return false;
    }
    return true;
}

bool IsSuitablePrelinearization(const cGammaTable& curve)
{
    return !IsCloseToLinear(curve) && curve.IsMonotonic() && curve.HasProperEndpoints();
}

void InstallLabPrelinearization(cLUT& lut)
{
    cGammaTable curves[cLUT::kMaxChannels];
    cGammaTable::CreateLabPrelinearization(curves);
    lut.SetLinearTable(1, curves);
}

struct SoftProofCargo
{
    const cProcessing* forward;
    const cProcessing* backward;
};

struct GamutCargo
{
    const cProcessing* input; // null: nodes are addressed by PCS Lab
    const cProcessing* forward;
    const cProcessing* backward;
    double threshold;
};

} // namespace

// ---- prelinearisation ------------------------------------------------------------------------

void cLUT::ComputePrelinearizationTables(const cProcessing** converters, int count)
{
    if (!converters || count < 1)
        return;
    for (int c = 0; c < count; ++c)
        if (!converters[c])
            return;

    const icColorSpaceSignature entry = converters[0]->XForm().InputColorSpace();
    const icColorSpaceSignature exit = converters[count - 1]->XForm().OutputColorSpace();

    if (entry == icSigLabData && exit != icSigLabData) {
        // The Lab curves address three channels exactly.
        if (m_nInputs == 3)
            InstallLabPrelinearization(*this);
        return;
    }
    if (!IsGrayOrRgb(entry) || !IsGrayOrRgb(exit))
        return;

    const int n = m_nInputs;
    if (n < 1 || n > kMaxChannels)
        return;
    // The neutral ramp travels as 16-bit samples between the steps.
    for (int c = 0; c < count; ++c) {
        const cXForm& xf = converters[c]->XForm();
        if (FormatSampleSize(xf.InputFormat()) != 2 || FormatSampleSize(xf.OutputFormat()) != 2)
            return;
    }

    constexpr int kEntries = 4096;
    std::vector<unsigned short> tables[kMaxChannels];
    for (int j = 0; j < n; ++j)
        tables[j].resize(kEntries);

    for (int i = 0; i < kEntries; ++i) {
        const auto v
            = static_cast<unsigned short>((std::int64_t(i) * 65535 * 2 + (kEntries - 1)) / (2 * (kEntries - 1)));
        PixelBuffer a, b;
        std::fill(a.v, a.v + CMM_WORKING_PIXEL_SIZE, v);
        converters[0]->Do(a.v, b.v, 1);
        for (int c = 1; c < count; ++c) {
            // Channels that a step does not write stay 0.
            a = PixelBuffer();
            converters[c]->Do(b.v, a.v, 1);
            std::swap(a, b);
        }
        // A chain with fewer outputs than the table has inputs (RGB to GRAY) leaves the
        // missing channels at 0, which fails the end-point test below.
        for (int j = 0; j < n; ++j)
            tables[j][std::size_t(i)] = b.v[j];
    }

    cGammaTable curves[kMaxChannels];
    for (int j = 0; j < n; ++j) {
        curves[j].SetTable(std::move(tables[j]));
        if (!IsSuitablePrelinearization(curves[j]))
            return;
    }
    for (int j = 0; j < n; ++j)
        curves[j].SlopeLimiting();
    SetLinearTable(1, curves);
}

// ---- soft proof ------------------------------------------------------------------------------

void cLUT::ComputeSoftProof(const cProfile* proof, icRenderingIntent intent, const cProfile* lab)
{
    // The absolute rendering is the PCS conversion's business; the preview itself is relative.
    const icRenderingIntent forwardIntent = intent == icAbsoluteColorimetric ? icRelativeColorimetric : intent;
    // Device values travel as four 16-bit channels whatever the proof space.
    cXForm forward(
        lab, FMT_Lab_16, proof, FMT_CHANNELS4_16, forwardIntent, XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    cXForm backward(proof, FMT_CHANNELS4_16, lab, FMT_Lab_16, icRelativeColorimetric, XFORM_NO_PRECALC, nullptr,
        icAbsoluteColorimetric);
    if (!forward.IsUsable() || !backward.IsUsable()) {
        *this = cLUT();
        return;
    }

    cLUT table(33, 3, 3, false);
    InstallLabPrelinearization(table);

    const cInternalProcessing forwardConv(forward);
    const cInternalProcessing backwardConv(backward);
    SoftProofCargo cargo { &forwardConv, &backwardConv };
    if (!table.Sample3DGrid(&cLUT::SampleSoftProofNode, &cargo, table.SamplerFlags()))
        table = cLUT();
    swap(table);
}

int cLUT::SampleSoftProofNode(const unsigned short in[], unsigned short out[], void* context)
{
    const auto& cargo = *static_cast<const SoftProofCargo*>(context);
    PixelBuffer device;
    cargo.forward->Do(in, device.v, 1);
    cargo.backward->Do(device.v, out, 1);
    return 1;
}

// ---- gamut check -----------------------------------------------------------------------------

void cLUT::ComputeGamutWithInput(
    const cProfile* input, const cProfile* gamut, icRenderingIntent intent, const cProfile* lab)
{
    const int gamutChannels = gamut ? ChannelsOf(gamut->colorSpace) : 3;
    const unsigned gamutCode = FormatChannels16(gamutChannels);

    // The table is addressed by the input profile's device values, so it takes that profile's
    // channels (a CMYK input checked against an RGB proof keeps its K).
    int points = 53;
    int inputs = 3;
    cXForm inputXForm;
    if (input) {
        inputs = ChannelsOf(input->colorSpace);
        points = ReasonableGridpointsByColorspace(input->colorSpace, XFORM_HIGH_RES_PRECALC);
        cXForm(
            input, FormatChannels16(inputs), lab, FMT_Lab_16, intent, XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric)
            .swap(inputXForm);
    }

    cXForm forward(
        lab, FMT_Lab_16, gamut, gamutCode, icRelativeColorimetric, XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    cXForm backward(
        gamut, gamutCode, lab, FMT_Lab_16, icRelativeColorimetric, XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    if (!forward.IsUsable() || !backward.IsUsable()) {
        *this = cLUT();
        return;
    }

    cLUT table(points, inputs, 1, false);
    if (!input)
        InstallLabPrelinearization(table);

    const bool supported
        = gamut->IsIntentSupported(intent, eUsedAsInput) || gamut->IsIntentSupported(intent, eUsedAsOutput);

    const cInternalProcessing forwardConv(forward);
    const cInternalProcessing backwardConv(backward);
    std::unique_ptr<cInternalProcessing> inputConv;
    if (inputXForm.IsUsable())
        inputConv = std::make_unique<cInternalProcessing>(inputXForm);

    GamutCargo cargo { inputConv.get(), &forwardConv, &backwardConv, supported ? 5.0 : 1.0 };
    if (!table.Sample3DGrid(&cLUT::SampleGamutNode, &cargo, table.SamplerFlags()))
        table = cLUT();
    swap(table);
}

unsigned short cLUT::GamutErrorValue(double dE1, double dE2, double threshold) noexcept
{
    double value = 0.0;
    if (dE1 < threshold && dE2 < threshold)
        value = 0.0;
    else if (dE1 < threshold && dE2 > threshold)
        value = 0.0;
    else if (dE1 > threshold && dE2 < threshold)
        value = dE1 - threshold;
    else {
        const double ratio = std::fabs(dE2) > 1e-6 ? dE1 / dE2 : dE1;
        value = ratio > threshold ? ratio - threshold : 0.0;
    }
    // Add 0.5 and truncate; a huge ratio saturates instead of wrapping in 16 bits.
    value += 0.5;
    if (!(value >= 0.0))
        return 0;
    if (value >= 65535.0)
        return 0xFFFF;
    return static_cast<unsigned short>(value);
}

int cLUT::SampleGamutNode(const unsigned short in[], unsigned short out[], void* context)
{
    const auto& cargo = *static_cast<const GamutCargo*>(context);

    PixelBuffer q, p1, c1, p2, c2;
    if (cargo.input)
        cargo.input->Do(in, q.v, 1);
    else
        std::copy(in, in + 3, q.v);

    cargo.forward->Do(q.v, p1.v, 1);
    cargo.backward->Do(p1.v, c1.v, 1);
    cargo.forward->Do(c1.v, p2.v, 1);
    cargo.backward->Do(p2.v, c2.v, 1);

    if (c1.v[0] == 0xFFFF && c1.v[1] == 0xFFFF && c1.v[2] == 0xFFFF) {
        out[0] = 0xFF00;
        return 1;
    }

    sCIELab labQ, lab1, lab2;
    labQ.SetFromFixed(q.v);
    lab1.SetFromFixed(c1.v);
    lab2.SetFromFixed(c2.v);
    const double dE1 = labQ.DeltaE(lab1);
    const double dE2 = lab1.DeltaE(lab2);
    out[0] = GamutErrorValue(dE1, dE2, cargo.threshold);
    return 1;
}

} // namespace Nuvra::CMM
