// Device links of a transform: the whole stage chain sampled into one grid, its white node
// pinned to the output white, and the black-preserving CMYK to CMYK variant.

#include "cmm/xform/xformprecalc.h"

#include "cmm/converters/dynamicprocessing.h"
#include "cmm/math/adaptation.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/xform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Nuvra::CMM {

namespace {

constexpr icTagSignature kDeviceToPCS[4] = { icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag, icSigAToB1Tag };

// One node of the ordinary device link: the transform's result for the node's input.
int SampleDeviceLinkNode(const unsigned short* in, unsigned short* out, void* cargo)
{
    static_cast<const cProcessing*>(cargo)->Do(in, out, 1);
    return 1;
}

// Output curves of a Lab to tone-curve RGB link: the grid holds linear light raised to
// 1 / kPower and the curves carry it through the output's tone curve. A grid of output codes
// bends most in the shadows, where interpolating it missed by two 8-bit codes; a grid of linear
// light clips sharply at the gamut's edge, where interpolating it misses most out of gamut.
void InstallToneOutputCurves(cLUT& lut, const cMatrixShaper& output)
{
    cGammaTable tone[3];
    if (!output.OutputCurves(tone))
        return;
    constexpr int kEntries = 4096;
    constexpr double kPower = 1.3;
    cGammaTable curves[cLUT::kMaxChannels];
    for (int c = 0; c < 3; ++c) {
        std::vector<unsigned short> table(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            const double linear = std::pow(double(i) / double(kEntries - 1), kPower);
            table[std::size_t(i)] = tone[c].Eval(static_cast<unsigned short>(linear * 65535.0 + 0.5));
        }
        curves[c].SetTable(std::move(table));
    }
    lut.SetLinearTable(2, curves);
}

// One node of the first of two stages: the output table's Lab input of the node's input as
// XYZ over the D50 white, 0xFFFF = 1. Nodes beyond the white make the sampling fail.
int SampleFirstStageNode(const unsigned short* in, unsigned short* out, void* cargo)
{
    unsigned short pcs[CMM_WORKING_PIXEL_SIZE] = {};
    static_cast<const cXForm*>(cargo)->ToOutputTable(in, pcs);
    sCIELab lab;
    lab.SetFromFixed(pcs);
    sCIEXYZ xyz;
    xyz.Set(lab);
    const double t[3] = { xyz.X / D50_XYZ.X, xyz.Y, xyz.Z / D50_XYZ.Z };
    for (int c = 0; c < 3; ++c) {
        if (t[c] > 1.0 + 1.0 / 65535.0)
            return 0;
        out[c] = RoundClipWord(t[c] * 65535.0);
    }
    return 1;
}

} // namespace

// ---- samplers of the black-preserving link -----------------------------------------------------

namespace Detail {

int SampleTotalAreaCoverage(const unsigned short* in, unsigned short* /*out*/, void* cargo)
{
    auto& c = *static_cast<sBlackPreservingCargo*>(cargo);
    unsigned short ink[CMM_WORKING_PIXEL_SIZE] = {};
    c.roundTrip->Do(in, ink, 1);
    const std::int32_t sum = std::int32_t(ink[0]) + ink[1] + ink[2] + ink[3];
    if (sum > c.maxTAC)
        c.maxTAC = sum;
    return 1;
}

int SampleBlackPreservingKOnly(const unsigned short* in, unsigned short* out, void* cargo)
{
    const auto& c = *static_cast<const sBlackPreservingCargo*>(cargo);
    if (in[0] != 0 || in[1] != 0 || in[2] != 0) {
        c.colorimetric->Do(in, out, 1);
        return 1;
    }
    out[0] = out[1] = out[2] = 0;
    out[3] = c.kToneIpol.Eval016(in[3], c.kTone.Data());
    return 1;
}

int SampleBlackPreservingKPlane(const unsigned short* in, unsigned short* out, void* cargo)
{
    const auto& c = *static_cast<const sBlackPreservingCargo*>(cargo);
    const unsigned short k = c.kToneIpol.Eval016(in[3], c.kTone.Data());

    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = k;
        return 1;
    }

    c.colorimetric->Do(in, out, 1);
    if (out[3] == k)
        return 1;

    unsigned short lab[CMM_WORKING_PIXEL_SIZE] = {};
    c.lab->Do(in, lab, 1);
    const unsigned short target[4] = { lab[0], lab[1], lab[2], k };
    // C, M, Y that give the colorimetric Lab with K fixed, searched from the colorimetric result.
    c.outputColorimetric.EvalReverse(target, out, out);
    LimitInk(out, c.maxTAC);
    return 1;
}

void LimitInk(unsigned short* out, std::int32_t maxTAC) noexcept
{
    const double s3 = double(out[0]) + double(out[1]) + double(out[2]);
    const double s4 = s3 + double(out[3]);
    // Without colour ink (s3 = 0) there is nothing to take away; K alone is kept.
    if (!(s4 > double(maxTAC)) || !(s3 > 0.0))
        return;
    const double ratio = std::max(0.0, 1.0 - (s4 - double(maxTAC)) / s3);
    for (int i = 0; i < 3; ++i)
        out[i] = RoundClipWord(double(out[i]) * ratio);
}

} // namespace Detail

// ---- ordinary device link --------------------------------------------------------------------

void cXForm::PrecalculateDeviceLink(cLUT& lut, QFlags<eXForm_Flags> flags) const
{
    if (!IsUsable()) {
        lut = cLUT();
        return;
    }

    // Sampling runs on the transform under construction, never on a shared one: its formats
    // and PCS gamut table are changed for the duration and put back by the guard.
    cXForm& self = const_cast<cXForm&>(*this);
    struct Restore
    {
        cXForm& xform;
        unsigned inputFormat;
        unsigned outputFormat;
        cLUT gamut;
        ~Restore()
        {
            xform.m_inputFormat = inputFormat;
            xform.m_outputFormat = outputFormat;
            xform.m_gamutLUT.swap(gamut);
        }
    } restore { self, m_inputFormat, m_outputFormat, cLUT() };
    self.m_gamutLUT.swap(restore.gamut);

    const int inputs = ChannelsOf(m_inputSpace);
    const int outputs = ChannelsOf(m_outputSpace);
    const int points = ReasonableGridpointsByColorspace(m_inputSpace, flags);
    lut = cLUT(points, inputs, outputs, false);

    self.m_inputFormat = FormatChannels16(inputs);
    self.m_outputFormat = FormatChannels16(outputs);
    const cInternalProcessing converter(*this);

    if (!flags.testFlag(XFORM_NO_PRELINEARIZATION)) {
        const cProcessing* steps[1] = { &converter };
        lut.ComputePrelinearizationTables(steps, 1);
        if (m_inputSpace == icSigLabData && m_outputSpace == icSigRgbData
            && m_outputStage == &cXForm::PCStoShaperMatrix)
            InstallToneOutputCurves(lut, m_outputShaper);
    }

    void* cargo = const_cast<cInternalProcessing*>(&converter);
    if (!lut.Sample3DGrid(&SampleDeviceLinkNode, cargo, lut.SamplerFlags()))
        lut = cLUT();
}

// ---- first of two stages --------------------------------------------------------------------

void cXForm::PrecalculateFirstStage(cLUT& lut, QFlags<eXForm_Flags> flags) const
{
    if (!m_inputStage || ChannelsOf(m_inputSpace) != 3 || m_exitPCS != cConversion::Lab) {
        lut = cLUT();
        return;
    }
    // XYZ is linear in linear light, so input curves that linearise the neutral axis leave
    // the grid little to bend; Lab, whose cube root bends hardest in the shadows, follows per
    // pixel. The neutral's Y is the linear light of each channel of a matrix-shaper RGB, offset
    // by black point compensation: the curve spans black to white, or the nodes next to black
    // would stand for inputs that do not exist.
    constexpr int kEntries = 4096;
    std::vector<double> y(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const auto w
            = static_cast<unsigned short>((std::int64_t(i) * 65535 * 2 + (kEntries - 1)) / (2 * (kEntries - 1)));
        const unsigned short grey[CMM_WORKING_PIXEL_SIZE] = { w, w, w, 0 };
        unsigned short pcs[CMM_WORKING_PIXEL_SIZE] = {};
        ToOutputTable(grey, pcs);
        sCIELab lab;
        lab.SetFromFixed(pcs);
        sCIEXYZ xyz;
        xyz.Set(lab);
        y[std::size_t(i)] = xyz.Y;
    }
    const double black = y.front(), range = y.back() - y.front();
    if (!(range > 0.0)) {
        lut = cLUT();
        return;
    }
    std::vector<unsigned short> table(kEntries);
    for (int i = 0; i < kEntries; ++i)
        table[std::size_t(i)] = RoundClipWord((y[std::size_t(i)] - black) / range * 65535.0);
    cGammaTable curves[cLUT::kMaxChannels];
    for (int c = 0; c < 3; ++c)
        curves[c].SetTable(table);
    if (!curves[0].IsMonotonic()) {
        lut = cLUT();
        return;
    }
    lut = cLUT(ReasonableGridpointsByColorspace(m_inputSpace, flags), 3, 3, true);
    lut.SetLinearTable(1, curves);
    if (!lut.Sample3DGrid(&SampleFirstStageNode, const_cast<cXForm*>(this), lut.SamplerFlags()))
        lut = cLUT();
}

// ---- white pinning ---------------------------------------------------------------------------

bool cXForm::FixWhiteMisalignment(const cProfile* proof)
{
    if (!m_deviceLink.IsUsable() || m_intent == icAbsoluteColorimetric)
        return false;
    if (proof && m_proofIntent == icAbsoluteColorimetric)
        return false;

    const unsigned short* inputWhite = nullptr;
    const unsigned short* outputWhite = nullptr;
    const int inputCount = EndPointsBySpace(m_inputSpace, &inputWhite, nullptr);
    const int outputCount = EndPointsBySpace(m_outputSpace, &outputWhite, nullptr);
    if (inputCount == 0 || outputCount == 0)
        return false;

    m_deviceLink.PatchLUT(inputWhite, outputWhite, outputCount, inputCount);
    return true;
}

// ---- K tone curve ----------------------------------------------------------------------------

void cXForm::BuildKToneCurve(
    cGammaTable& curve, const cProfile* input, const cProfile* output, const cProfile* lab, int entries) const
{
    if (m_inputSpace != icSigCmykData || m_outputSpace != icSigCmykData)
        return;
    // Entry i sits at K = i x 65535 / (entries - 1): fewer than two entries span no range.
    if (entries < 2 || entries > 65536) {
        curve = cGammaTable();
        return;
    }

    cGammaTable lightness[2];
    const cProfile* profiles[2] = { input, output };
    for (int p = 0; p < 2; ++p) {
        const cXForm toLab(profiles[p], FMT_CMYK_16, lab, FMT_Lab_16, m_intent, m_flags | XFORM_NO_PRECALC, nullptr,
            icAbsoluteColorimetric);
        if (!toLab.IsUsable()) {
            curve = cGammaTable();
            return;
        }
        const cInternalProcessing converter(toLab);
        std::vector<unsigned short> table(static_cast<std::size_t>(entries));
        const std::int64_t span = entries - 1;
        for (int i = 0; i < entries; ++i) {
            const auto k = static_cast<unsigned short>((std::int64_t(i) * 65535 * 2 + span) / (2 * span));
            const unsigned short cmyk[CMM_WORKING_PIXEL_SIZE] = { 0, 0, 0, k };
            unsigned short result[CMM_WORKING_PIXEL_SIZE] = {};
            converter.Do(cmyk, result, 1);
            table[std::size_t(i)] = static_cast<unsigned short>(65535 - result[0]);
        }
        lightness[p].SetTable(std::move(table));
    }

    curve.Join(lightness[0], lightness[1]);
    if (!curve.IsMonotonic())
        curve = cGammaTable();
}

// ---- black-preserving device link ------------------------------------------------------------

void cXForm::PrecalculateBlackPreservingDeviceLink(
    cLUT& lut, const cProfile* input, const cProfile* output, const cProfile* lab, QFlags<eXForm_Flags> flags) const
{
    if (!input || !output || m_intent < icPerceptual || m_intent > icAbsoluteColorimetric)
        return;

    Detail::sBlackPreservingCargo cargo;

    // The output's own colorimetric table of the intent, without fallback.
    const cLUT* outputTable = output->Tag<cLUT>(kDeviceToPCS[m_intent]);
    if (!outputTable || !outputTable->IsUsable())
        return;
    cargo.outputColorimetric = *outputTable;

    BuildKToneCurve(cargo.kTone, input, output, lab, 256);
    if (cargo.kTone.IsEmpty())
        return;
    cargo.kToneIpol = cargo.kTone.Ipol();

    const QFlags<eXForm_Flags> innerFlags = (m_flags & XFORM_BLACK_POINT_COMPENSATION) | XFORM_NO_PRECALC;
    const cXForm colorimetric(
        input, FMT_CMYK_16, output, FMT_CMYK_16, m_intent, innerFlags, nullptr, icAbsoluteColorimetric);
    const cXForm toLab(input, FMT_CMYK_16, lab, FMT_Lab_16, m_intent, innerFlags, nullptr, icAbsoluteColorimetric);
    const cXForm roundTrip(
        output, FMT_CMYK_16, output, FMT_CMYK_16, m_intent, XFORM_NO_PRECALC, nullptr, icAbsoluteColorimetric);
    if (!colorimetric.IsUsable() || !toLab.IsUsable() || !roundTrip.IsUsable())
        return;

    const cInternalProcessing colorimetricConv(colorimetric);
    const cInternalProcessing labConv(toLab);
    const cInternalProcessing roundTripConv(roundTrip);
    cargo.colorimetric = &colorimetricConv;
    cargo.lab = &labConv;
    cargo.roundTrip = &roundTripConv;

    const int points = ReasonableGridpointsByColorspace(m_inputSpace, flags);
    lut = cLUT(points, 4, 4, false);

    cargo.maxTAC = 0;
    if (!lut.Sample3DGrid(&Detail::SampleTotalAreaCoverage, &cargo, {})) {
        lut = cLUT();
        return;
    }

    const cLUT::Sampler sampler = GlobalBlackPreservationStrategy() == 0 ? &Detail::SampleBlackPreservingKOnly
                                                                         : &Detail::SampleBlackPreservingKPlane;
    if (!lut.Sample3DGrid(sampler, &cargo, {}))
        lut = cLUT();
}

} // namespace Nuvra::CMM
