/*
 * Builds a colour transform between two profiles, or from a single device link, and evaluates it
 * one pixel of 16-bit words at a time. The constructor validates its arguments, chooses a table or
 * a matrix shaper for each end, and sets up the conversions between the two connection spaces.
 * Unless XFORM_NO_PRECALC is set, it then samples the whole chain into one grid. m_evaluator names
 * the routine that runs a pixel, and is reset to null when choosing the stages or precalculating
 * fails. Tables, evaluator and row helpers are chosen to match, so none of them may be changed
 * alone.
 */
#include "cmm/xform/xform.h"

#include "cmm/converters/cmmformat.h"
#include "cmm/profile/cprofile.h"
#include "cmm/xform/blackpoint.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace Nuvra::CMM {

// Both constructors copy this into m_adaptationState, which TakeConversionRoutines hands to the
// first conversion.
float GlobalAdaptationState() noexcept
{
    return 0.0f;
}

int GlobalBlackPreservationStrategy() noexcept
{
    return 0;
}

namespace {

// As an input or output tag this means "no table", which makes PickTransformRoutine build a matrix
// shaper for that end.
constexpr icTagSignature kNoTag = icTagSignature(0);

// Tables by intent; absolute colorimetric uses the relative tables (the PCS conversion makes it
// absolute).
constexpr icTagSignature kDeviceToPCS[4] = { icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag, icSigAToB1Tag };
// Indexed directly by intent, so an intent must be known to lie in 0..3 before any of these arrays
// is read.
constexpr icTagSignature kPCSToDevice[4] = { icSigBToA0Tag, icSigBToA1Tag, icSigBToA2Tag, icSigBToA1Tag };
// Intents 1 and 3 share a table here too: both read Preview1.
constexpr icTagSignature kPreview[4] = { icSigPreview0Tag, icSigPreview1Tag, icSigPreview2Tag, icSigPreview1Tag };

// An unknown connection space is logged but does not stop the build; it is treated as XYZ.
cConversion::eMode PCSMode(icColorSpaceSignature pcs)
{
    if (pcs == icSigXYZData)
        return cConversion::XYZ;
    if (pcs == icSigLabData)
        return cConversion::Lab;
    qCritical("Invalid PCS\n");
    return cConversion::XYZ;
}

// The profile's table under the tag when it is usable and its channel counts are the ones the
// stage is wired for; a table of other counts would read or write past the pixel arrays.
// minOutputs > 0 accepts any output count from minOutputs on instead of exactly outputs.
const cLUT* UsableTable(const cProfile& profile, icTagSignature sig, int inputs, int outputs, int minOutputs = 0)
{
    const cLUT* table = profile.Tag<cLUT>(sig);
    if (!table || !table->IsUsable() || table->InputChannels() != inputs)
        return nullptr;
    // With minOutputs set, outputs is ignored: the gamut lookup passes outputs 0 and minOutputs 1,
    // and a table of one or more outputs is accepted.
    if (minOutputs > 0 ? table->OutputChannels() < minOutputs : table->OutputChannels() != outputs)
        return nullptr;
    return table;
}

bool IsVersion4(const cProfile& profile)
{
    // The major version sits in the top byte: 0x02400000 (2.4) gives false, 0x04000000 (4.0) gives
    // true.
    return profile.version > 0x03FFFFFFu;
}

// Looks at three words only, so it suits connection space values and RGB pixels, not CMYK ones.
bool AllWhite(const unsigned short* v)
{
    return v[0] == 0xFFFF && v[1] == 0xFFFF && v[2] == 0xFFFF;
}

// Four words are written whatever the output's channel count, so the destination must have room
// for four even when the pixel has three channels.
void Copy4(const unsigned short* from, unsigned short* to)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
    to[3] = from[3];
}

// Illuminant, media white, media black and chromatic adaptation of one profile.
struct sProfileWhites
{
    sCIEXYZ illuminant;
    sCIEXYZ white;
    // Only a starting value: when black point compensation is considered, DetectBlackPoint
    // overwrites it, with (0, 0, 0) if it finds none.
    sCIEXYZ black;
    mat33real_t chad = mat33real_t::Identity();

    explicit sProfileWhites(const cProfile& p)
        : illuminant(p.illuminant)
        , white(p.mediaWhitePoint)
        , black(p.mediaBlackPoint)
    {
        // When the profile yields no matrix, identity is put back, whatever the failed call left
        // in chad.
        if (!p.ChromaticAdaptationMatrix(chad))
            chad = mat33real_t::Identity();
    }
};

// The D50 Lab profile of proofing, black-point detection and black preservation.
cProfile::ptr_t CreateD50Lab()
{
    sCIExyY white;
    white.Set(D50_XYZ);
    return cProfile::CreateLab(&white);
}

} // namespace

// ---- construction ---------------------------------------------------------------------------

cXForm::cXForm()
    : m_adaptationState(GlobalAdaptationState())
{
}

cXForm::~cXForm() = default;

// The order matters. The proof is handled before the output tag is settled, because soft proofing
// changes that tag. The stages are chosen before the conversions, because a matrix shaper changes
// the connection space of its end. Precalculation comes last, since it samples the finished chain.
// A failure only logs and returns, so the caller has to ask IsUsable before using the object.
cXForm::cXForm(const cProfile* input, unsigned inputFormat, const cProfile* output, unsigned outputFormat,
    icRenderingIntent intent, QFlags<eXForm_Flags> flags, const cProfile* proof, icRenderingIntent proofIntent)
    : m_flags(flags)
    , m_inputFormat(inputFormat)
    , m_outputFormat(outputFormat)
    , m_intent(intent)
    , m_proofIntent(proofIntent)
    , m_adaptationState(GlobalAdaptationState())
{
    // One test covers both values, since any bit above the lowest two survives the OR: 2 | 3 = 3
    // passes, while an intent of -1 becomes 0xFFFFFFFF and fails. The cache's "use the default"
    // value must therefore be resolved before it gets here.
    if ((unsigned(intent) | unsigned(proofIntent)) >= 4u) {
        qCritical("CreateTransform: intent mismatch\n");
        return;
    }
    if (!input) {
        qCritical("Input profile cannot be NULL!\n");
        return;
    }
    // Handled ahead of the output checks because a link holds both ends itself and normally comes
    // with a null output.
    if (input->deviceClass == icSigLinkClass) {
        CreateDeviceLinkTransform(*input, output, proof);
        return;
    }
    if (input->deviceClass == icSigNamedColorClass) {
        // Named-colour transforms are never usable; only the wrong format is worth a message.
        if (inputFormat != FMT_NAMED_COLOR_INDEX)
            qCritical("Named color needs FMT_NAMED_COLOR_INDEX\n");
        return;
    }
    // A colour space field of 0 in the format means "unspecified" and is accepted with any
    // profile; otherwise it must agree with the profile.
    const int inputField = FormatColorSpace(inputFormat);
    if (inputField != 0 && inputField != ColorSpace_ICC2CMM(input->colorSpace)) {
        qCritical("Input profile is operating on wrong colorspace\n");
        return;
    }
    m_inputSpace = input->colorSpace;

    if (!output) {
        qCritical("Output profile cannot be NULL!\n");
        return;
    }
    if (output->deviceClass == icSigNamedColorClass) {
        qCritical("Named color profiles are not supported as output\n");
        return;
    }
    const int outputField = FormatColorSpace(outputFormat);
    if (outputField != 0 && outputField != ColorSpace_ICC2CMM(output->colorSpace)) {
        qCritical("Output profile is operating on wrong colorspace\n");
        return;
    }
    m_outputSpace = output->colorSpace;

    // Channels the space does not have stay 0, so for RGB the first three words are its white and
    // the fourth is 0. Copy4 can then always read four words.
    const unsigned short* white = nullptr;
    const int whiteCount = EndPointsBySpace(m_outputSpace, &white, nullptr);
    for (int i = 0; i < 4; ++i)
        m_outputWhite[i] = i < whiteCount ? white[i] : 0;
    m_inputV4 = IsVersion4(*input);
    m_outputV4 = IsVersion4(*output);

    // Provisional: PickTransformRoutine replaces either one with XYZ when that end uses a matrix
    // shaper.
    m_entryPCS = PCSMode(input->pcs);
    m_exitPCS = PCSMode(output->pcs);

    // Taken without checking that the profile has it, because CreateProof may still exchange it
    // for the proof intent's tag. The check follows below.
    icTagSignature outputTag = kPCSToDevice[intent];
    // The search goes from the intent's own table to the perceptual one and then to none. A
    // profile holding only AToB0 is thus read through AToB0 for every intent.
    icTagSignature inputTag = kNoTag;
    if (input->HasTag(kDeviceToPCS[intent]))
        inputTag = kDeviceToPCS[intent];
    else if (intent != icPerceptual && input->HasTag(icSigAToB0Tag))
        inputTag = icSigAToB0Tag;

    // labProfile keeps the profile alive for the rest of the constructor; lab is only a borrowed
    // pointer to it.
    const cProfile::ptr_t labProfile = CreateD50Lab();
    const cProfile* lab = labProfile.get();

    // Both arguments go by reference. If the profile cannot be previewed, proof comes back null
    // and everything below builds a transform without proofing.
    if (proof)
        CreateProof(proof, outputTag, lab);

    // Applied after the tag search so that the flag wins even when the profile has a table.
    if (flags & XFORM_MATRIX_INPUT)
        inputTag = kNoTag;
    if (flags & XFORM_MATRIX_OUTPUT) {
        outputTag = kNoTag;
    } else if (outputTag != kNoTag && !output->HasTag(outputTag)) {
        // A missing output table falls back to BToA0. An abstract profile without BToA0 is tried
        // with AToB0 instead. If the tag tried is absent too, the matrix shaper is used.
        icTagSignature tried = icSigBToA0Tag;
        if (output->deviceClass == icSigAbstractClass && !output->HasTag(icSigBToA0Tag))
            tried = icSigAToB0Tag;
        outputTag = output->HasTag(tried) ? tried : kNoTag;
    }

    // Set first as the general case; PickTransformRoutine replaces it when two RGB matrix profiles
    // can be merged into one shaper.
    m_evaluator = &cXForm::DoNormal;
    if (!PickTransformRoutine(*input, inputTag, *output, outputTag, proof)) {
        m_evaluator = nullptr;
        return;
    }

    TakeConversionRoutines(*input, *output, proof, lab, (flags & XFORM_BLACK_POINT_COMPENSATION) != 0);

    // Nothing is sampled on this path, so each pixel runs through the chosen stages. The black
    // point measurements use it, as they convert a single colour.
    if (flags & XFORM_NO_PRECALC) {
        // Exact 8-bit RGB to 8-bit RGB (the views' display conversion) through lookups.
        if (m_evaluator == &cXForm::DoMatrixShaper && FormatBytesField(inputFormat) == 1
            && FormatBytesField(outputFormat) == 1 && FormatChannels(inputFormat) == 3
            && FormatChannels(outputFormat) == 3)
            cMatrixShaper8(m_deviceShaper).swap(m_deviceShaper8);
        return;
    }

    cLUT link;
    if (m_inputSpace == icSigCmykData && m_outputSpace == icSigCmykData && (flags & XFORM_PRESERVE_BLACK))
        PrecalculateBlackPreservingDeviceLink(link, input, output, lab, flags);
    // Serves as the normal route and as the fallback when the black-preserving link could not be
    // built.
    if (!link.IsUsable())
        PrecalculateDeviceLink(link, flags);
    if (proof && (flags & XFORM_GAMUT_CHECK))
        m_inputGamutLUT.ComputeGamutWithInput(input, proof, intent, lab);

    if (link.IsUsable()) {
        // Must be set before ChoosePrecalcRoutine, which picks its shortcut from the grid's
        // evaluator.
        if (m_inputSpace == icSigCmyData || m_inputSpace == icSigRgbData)
            link.SetTetrahedralCLUT(true);
        m_deviceLink.swap(link);
        // Works on m_deviceLink, hence after the swap. Absolute colorimetric is left out because
        // it is meant to show the media white, not to map it to the output's own white.
        if (intent != icAbsoluteColorimetric && !(flags & XFORM_NO_WHITE_FIX))
            FixWhiteMisalignment(proof);
        ChoosePrecalcRoutine();
        // One grid through a CMYK table misses its bends by several codes: interpolate the
        // table itself behind a grid of the smooth part.
        if (TakesTwoStages(proof)) {
            cLUT first;
            PrecalculateFirstStage(first, flags);
            // If the first stage cannot be built, the single grid chosen above simply stays in
            // use.
            if (first.IsUsable()) {
                m_firstStage.swap(first);
                // The same condition as for FixWhiteMisalignment: this route bypasses the
                // corrected link, so DoTwoStages has to pin white itself.
                m_pinWhite = intent != icAbsoluteColorimetric && !(flags & XFORM_NO_WHITE_FIX);
                m_evaluator = &cXForm::DoTwoStages;
                // The row helper reads the single grid, so it is cleared; otherwise rows could
                // still go through the link instead of the two stages.
                m_rows = cGridRows();
                m_twoStageRows
                    = cTwoStageRows(m_firstStage, m_outputLUT, m_pinWhite ? m_outputWhite : nullptr, m_inputFormat);
            }
        }
    } else {
        // DoNormal or the shaper was already set, so it has to be cleared for the transform to
        // count as failed.
        m_evaluator = nullptr;
        qCritical("Cannot precalculate %d->%d channels transform!\n", FormatChannels(inputFormat),
            FormatChannels(outputFormat));
    }
}

// Prepares the tables for soft proofing and for gamut checking in the connection space. Each is
// computed from the proof profile first, and the profile's own tag is used only if that fails.
void cXForm::CreateProof(const cProfile*& proof, icTagSignature& outputTag, const cProfile* lab)
{
    if (m_flags & XFORM_SOFT_PROOFING) {
        // Soft proofing has two legs: m_intent leads from the input to the proof, m_proofIntent
        // from the proof to the output. The output table therefore follows the proof intent.
        outputTag = kPCSToDevice[m_proofIntent];
        m_proofPCS = cConversion::Lab;
        m_previewLUT.ComputeSoftProof(proof, m_intent, lab);
        if (!m_previewLUT.IsUsable()) {
            icTagSignature sig = kNoTag;
            if (proof->HasTag(kPreview[m_intent]))
                sig = kPreview[m_intent];
            else if (m_intent != icPerceptual && proof->HasTag(icSigPreview0Tag))
                sig = icSigPreview0Tag;
            const cLUT* preview = sig != kNoTag ? UsableTable(*proof, sig, 3, 3) : nullptr;
            if (preview) {
                m_previewLUT = *preview;
                // The computed preview works in Lab, but a preview tag works in the profile's own
                // connection space, so the conversions around it must follow.
                m_proofPCS = PCSMode(proof->pcs);
            } else {
                m_previewLUT = cLUT();
                // Clears the caller's pointer as well, which is what turns the rest of the build
                // into an unproofed one.
                proof = nullptr;
                qCritical("Sorry, the proof profile has not previewing capabilities\n");
            }
        }
    }

    // Precalculated transforms check the gamut on the input side instead.
    if (proof && (m_flags & XFORM_GAMUT_CHECK) && (m_flags & XFORM_NO_PRECALC)) {
        m_proofPCS = cConversion::Lab;
        // A null input profile asks for a table addressed by Lab values, because DoNormal checks
        // the gamut after the first conversion and not on device values.
        m_gamutLUT.ComputeGamutWithInput(nullptr, proof, m_intent, lab);
        if (!m_gamutLUT.IsUsable()) {
            const cLUT* gamut = UsableTable(*proof, icSigGamutTag, 3, 0, 1);
            if (gamut) {
                m_gamutLUT = *gamut;
            } else {
                m_gamutLUT = cLUT();
                qCritical("Sorry, the proof profile has not gamut checking capabilities\n");
            }
        }
    }
}

// Sets the stage at each end and, for a matrix shaper, the connection space it works in. On false
// the constructor drops the evaluator.
bool cXForm::PickTransformRoutine(const cProfile& input, icTagSignature inputTag, const cProfile& output,
    icTagSignature outputTag, const cProfile* proof)
{
    if (input.deviceClass == icSigNamedColorClass) {
        m_inputStage = nullptr;
        return false;
    }

    // Two RGB matrix profiles can be merged into one shaper that skips the connection space.
    // Proofing, absolute colorimetric and black point compensation all need a step in that space,
    // so any of them rules the shortcut out.
    if (inputTag == kNoTag && outputTag == kNoTag && !proof && m_intent != icAbsoluteColorimetric
        && m_inputSpace == icSigRgbData && m_outputSpace == icSigRgbData
        && !(m_flags & XFORM_BLACK_POINT_COMPENSATION)) {
        m_evaluator = &cXForm::DoMatrixShaper;
        cMatrixShaper::BuildNonePCS(input, output, m_deviceShaper);
        if (!m_deviceShaper.HasEvaluator()) {
            qCritical("Unable to smelt shaper-matrix, required tags missing");
            return false;
        }
        m_entryPCS = cConversion::XYZ;
        m_exitPCS = cConversion::XYZ;
        return true;
    }

    if (inputTag != kNoTag) {
        m_inputStage = &cXForm::LUTtoPCS;
        const cLUT* table = UsableTable(input, inputTag, ChannelsOf(input.colorSpace), 3);
        if (!table) {
            qCritical("Profile is unsuitable for input");
            return false;
        }
        m_inputLUT = *table;
    } else {
        m_inputStage = &cXForm::ShaperMatrixToPCS;
        cMatrixShaper::BuildToPCS(input, m_inputShaper);
        if (!m_inputShaper.HasEvaluator()) {
            qCritical("Profile is unsuitable for input");
            return false;
        }
        // A matrix shaper delivers XYZ even if the profile declares Lab, for example when
        // XFORM_MATRIX_INPUT overrides its table.
        m_entryPCS = cConversion::XYZ;
    }

    if (outputTag != kNoTag) {
        m_outputStage = &cXForm::PCStoLUT;
        const cLUT* table = UsableTable(output, outputTag, 3, ChannelsOf(output.colorSpace));
        if (!table) {
            qCritical("Profile is unsuitable for output");
            return false;
        }
        m_outputLUT = *table;
    } else {
        m_outputStage = &cXForm::PCStoShaperMatrix;
        cMatrixShaper::BuildFromPCS(output, m_outputShaper);
        if (!m_outputShaper.HasEvaluator()) {
            qCritical("Profile is unsuitable for output");
            return false;
        }
        m_exitPCS = cConversion::XYZ;
    }
    return true;
}

// Sets up m_conversion1 alone for a plain transform, or both conversions when a usable preview or
// gamut table puts the proof's space in between. It reads the entry, proof and exit spaces, so
// those must be final.
void cXForm::TakeConversionRoutines(const cProfile& input, const cProfile& output, const cProfile* proof,
    const cProfile* lab, bool blackPointCompensation)
{
    sProfileWhites in(input);
    sProfileWhites out(output);
    bool bpc = blackPointCompensation;

    if (proof && (m_previewLUT.IsUsable() || m_gamutLUT.IsUsable())) {
        sProfileWhites pr(*proof);
        if (bpc) {
            DetectBlackPoint(pr.black, *proof, m_intent, false, lab);
            DetectBlackPoint(in.black, input, m_intent, false, lab);
            DetectBlackPoint(out.black, output, m_intent, false, lab);
            // Compensation applies on the first leg only, so the input's black is compared with
            // the proof's. The second leg is always built without it.
            if (in.black == pr.black)
                bpc = false;
        }
        m_conversion1.CalcEvaluator(m_intent == icAbsoluteColorimetric, m_entryPCS, in.black, in.white, in.illuminant,
            in.chad, m_proofPCS, pr.black, pr.white, pr.illuminant, pr.chad, bpc, m_adaptationState);
        m_conversion2.CalcEvaluator(m_proofIntent == icAbsoluteColorimetric, m_proofPCS, pr.black, pr.white,
            pr.illuminant, pr.chad, m_exitPCS, out.black, out.white, out.illuminant, out.chad, false, 0.0f);
        return;
    }

    // Perceptual and saturation turn compensation on as soon as either profile is version 4,
    // whatever the flag says. Absolute colorimetric turns it off, and relative colorimetric keeps
    // the caller's choice.
    if (m_intent == icPerceptual || m_intent == icSaturation) {
        if (IsVersion4(input) || IsVersion4(output))
            bpc = true;
    } else if (m_intent == icAbsoluteColorimetric) {
        bpc = false;
    }
    if (input.deviceClass == icSigLinkClass || output.deviceClass == icSigLinkClass)
        bpc = false;
    if (bpc) {
        DetectBlackPoint(in.black, input, m_intent, false, lab);
        DetectBlackPoint(out.black, output, m_intent, false, lab);
        // Equal blacks leave nothing to map. Two version 4 table profiles with the same media
        // white get the same fixed black for perceptual, so compensation is switched off again
        // here.
        if (in.black == out.black)
            bpc = false;
    }
    m_conversion1.CalcEvaluator(m_intent == icAbsoluteColorimetric, m_entryPCS, in.black, in.white, in.illuminant,
        in.chad, m_exitPCS, out.black, out.white, out.illuminant, out.chad, bpc, m_adaptationState);
}

// In a link profile the pcs field names the output colour space, which is why it serves for the
// format check, the channel count and m_outputSpace. An output or proof profile is only reported
// and then ignored. XFORM_NO_PRECALC has no effect, as the link's table is used directly.
void cXForm::CreateDeviceLinkTransform(const cProfile& link, const cProfile* output, const cProfile* proof)
{
    const int inputField = FormatColorSpace(m_inputFormat);
    if (inputField != 0 && inputField != ColorSpace_ICC2CMM(link.colorSpace)) {
        qCritical("Device link is operating on wrong colorspace on input\n");
        return;
    }
    const int outputField = FormatColorSpace(m_outputFormat);
    if (outputField != 0 && outputField != ColorSpace_ICC2CMM(link.pcs)) {
        qCritical("Device link is operating on wrong colorspace on output\n");
        return;
    }
    if (proof)
        qCritical("Proofing not supported on device link transforms\n");
    if (output)
        qCritical("Output Profile profile should be NULL, since this is a device-link transform\n");

    // An RGB to CMYK link, for example, must have 3 inputs and 4 outputs.
    const cLUT* table = UsableTable(link, icSigAToB0Tag, ChannelsOf(link.colorSpace), ChannelsOf(link.pcs));
    if (!table) {
        qCritical("Noncompliant device-link profile\n");
        return;
    }
    m_deviceLink = *table;
    m_entryPCS = m_proofPCS = m_exitPCS = cConversion::None;
    m_inputSpace = link.colorSpace;
    m_outputSpace = link.pcs;
    if (m_inputSpace == icSigCmyData || m_inputSpace == icSigRgbData)
        m_deviceLink.SetTetrahedralCLUT(true);
    ChoosePrecalcRoutine();
}

void cXForm::ChoosePrecalcRoutine()
{
    // Cleared before any choice so that the early return for gamut checking leaves no row helper
    // that would skip the check.
    m_rows = cGridRows();
    m_twoStageRows = cTwoStageRows();
    if ((m_flags & XFORM_GAMUT_CHECK) && m_inputGamutLUT.IsUsable()) {
        m_evaluator = &cXForm::DoPrecalGamutCheck;
        return;
    }
    m_evaluator = &cXForm::DoPrecalc;
    // For a bare grid the interpolator can be called directly instead of through cLUT::Eval,
    // provided the evaluator is one of the two with a routine here.
    if (m_deviceLink.IsBareGrid()) {
        const cLUT::GridEvaluator grid = m_deviceLink.GetGridEvaluator();
        if (grid == &cIpol3D::Eval3Inputs)
            m_evaluator = &cXForm::DoPrecalc3Inputs;
        else if (grid == &cIpol3D::EvalTetrahedral16)
            m_evaluator = &cXForm::DoPrecalcTetra16;
    }
    // Rows of 3-channel pixels can go through the link without the per-pixel calls.
    m_rows = cGridRows(m_deviceLink, m_inputFormat);
}

// RGB to a LUT-based CMYK profile, whose table the transform can evaluate as it stands.
bool cXForm::TakesTwoStages(const cProfile* proof) const
{
    // The evaluator is examined too, so this must be asked after ChoosePrecalcRoutine. Proofing is
    // excluded because the first stage ends at the output table and has no place for a preview.
    return !proof && !(m_flags & (XFORM_GAMUT_CHECK | XFORM_LOW_RES_PRECALC)) && m_inputSpace == icSigRgbData
        && m_outputSpace == icSigCmykData && m_outputStage == &cXForm::PCStoLUT && m_outputLUT.IsUsable()
        && m_evaluator != &cXForm::DoPrecalGamutCheck;
}

// A member added to the class has to be added here as well. If the evaluator, its tables and its
// row helpers did not move together, one object would run a routine over the other's data.
void cXForm::swap(cXForm& other) noexcept
{
    using std::swap;
    swap(m_flags, other.m_flags);
    swap(m_inputFormat, other.m_inputFormat);
    swap(m_outputFormat, other.m_outputFormat);
    swap(m_inputV4, other.m_inputV4);
    swap(m_outputV4, other.m_outputV4);
    swap(m_intent, other.m_intent);
    swap(m_proofIntent, other.m_proofIntent);
    swap(m_outputWhite, other.m_outputWhite);
    swap(m_inputSpace, other.m_inputSpace);
    swap(m_outputSpace, other.m_outputSpace);
    swap(m_evaluator, other.m_evaluator);
    swap(m_inputStage, other.m_inputStage);
    m_conversion1.swap(other.m_conversion1);
    m_conversion2.swap(other.m_conversion2);
    swap(m_outputStage, other.m_outputStage);
    m_inputLUT.swap(other.m_inputLUT);
    m_outputLUT.swap(other.m_outputLUT);
    m_gamutLUT.swap(other.m_gamutLUT);
    m_previewLUT.swap(other.m_previewLUT);
    m_deviceLink.swap(other.m_deviceLink);
    m_inputGamutLUT.swap(other.m_inputGamutLUT);
    m_firstStage.swap(other.m_firstStage);
    swap(m_pinWhite, other.m_pinWhite);
    m_inputShaper.swap(other.m_inputShaper);
    m_outputShaper.swap(other.m_outputShaper);
    m_deviceShaper.swap(other.m_deviceShaper);
    m_deviceShaper8.swap(other.m_deviceShaper8);
    swap(m_rows, other.m_rows);
    swap(m_twoStageRows, other.m_twoStageRows);
    swap(m_entryPCS, other.m_entryPCS);
    swap(m_proofPCS, other.m_proofPCS);
    swap(m_exitPCS, other.m_exitPCS);
    swap(m_adaptationState, other.m_adaptationState);
}

// ---- evaluation -----------------------------------------------------------------------------
// Intermediate values live in arrays wide enough for any table's outputs.

void cXForm::DoNormal(const unsigned short* in, unsigned short* out) const
{
    unsigned short pcs[cLUT::kMaxChannels];
    unsigned short converted[cLUT::kMaxChannels];
    unsigned short previewed[cLUT::kMaxChannels];
    unsigned short final[cLUT::kMaxChannels];

    (this->*m_inputStage)(in, pcs);
    // Points at the newest result; a step that is not set up leaves it alone, so the next one
    // reads the last array written.
    const unsigned short* value = pcs;

    if (m_conversion1.HasEvaluator()) {
        m_conversion1.Evaluate(value, converted);
        value = converted;
        // White goes straight to the output's white, ahead of the gamut check and the preview, so
        // neither can tint it or replace it with the alarm colour.
        if (AllWhite(value)) {
            Copy4(m_outputWhite, out);
            return;
        }
    }
    // Checked before the preview, which would already have moved the colour into the proof's
    // gamut. Any nonzero first word means out of gamut.
    if (m_gamutLUT.IsUsable()) {
        unsigned short gamut[cLUT::kMaxChannels];
        m_gamutLUT.Eval(value, gamut);
        if (gamut[0] != 0) {
            Copy4(XFORM_ALARM_CODES, out);
            return;
        }
    }
    if (m_previewLUT.IsUsable()) {
        m_previewLUT.Eval(value, previewed);
        value = previewed;
    }
    if (m_conversion2.HasEvaluator()) {
        if (AllWhite(value)) {
            Copy4(m_outputWhite, out);
            return;
        }
        m_conversion2.Evaluate(value, final);
        value = final;
    }
    (this->*m_outputStage)(value, out);
}

void cXForm::DoMatrixShaper(const unsigned short* in, unsigned short* out) const
{
    m_deviceShaper.Evaluate(in, out);
}

void cXForm::DoPrecalc(const unsigned short* in, unsigned short* out) const
{
    m_deviceLink.Eval(in, out);
}

// Valid only for a link that is a bare grid, since nothing but the grid is evaluated.
void cXForm::DoPrecalc3Inputs(const unsigned short* in, unsigned short* out) const
{
    m_deviceLink.Interpolator().Eval3Inputs(in, out, m_deviceLink.GridData());
}

void cXForm::DoPrecalcTetra16(const unsigned short* in, unsigned short* out) const
{
    m_deviceLink.Interpolator().EvalTetrahedral16(in, out, m_deviceLink.GridData());
}

void cXForm::DoPrecalGamutCheck(const unsigned short* in, unsigned short* out) const
{
    unsigned short gamut[cLUT::kMaxChannels];
    // Reads the device pixel itself, since this table was built with the input profile; the link
    // holds no connection space value to test.
    m_inputGamutLUT.Eval(in, gamut);
    if (gamut[0] != 0) {
        Copy4(XFORM_ALARM_CODES, out);
        return;
    }
    m_deviceLink.Eval(in, out);
}

// The first grid yields relative XYZ words, which are converted to Lab words for the output table.
// The table is evaluated as it stands, so its bends are not smoothed by a coarser grid.
void cXForm::DoTwoStages(const unsigned short* in, unsigned short* out) const
{
    // The white the device link would have pinned.
    if (m_pinWhite && AllWhite(in)) {
        Copy4(m_outputWhite, out);
        return;
    }
    unsigned short t[cLUT::kMaxChannels];
    m_firstStage.Eval(in, t);
    unsigned short pcs[cLUT::kMaxChannels];
    LabWordsOfRelativeXYZ(t, pcs);
    m_outputLUT.Eval(pcs, out);
}

// Yields what DoNormal would feed to the output table, leaving out the white shortcut and the
// proofing steps. It matches DoNormal's chain only for a transform without a proof.
void cXForm::ToOutputTable(const unsigned short* in, unsigned short* out) const
{
    unsigned short pcs[cLUT::kMaxChannels];
    (this->*m_inputStage)(in, pcs);
    if (m_conversion1.HasEvaluator())
        m_conversion1.Evaluate(pcs, out);
    else
        std::copy(pcs, pcs + 3, out);
}

// PickTransformRoutine has checked that the table takes the input's channel count and gives three
// words.
void cXForm::LUTtoPCS(const unsigned short* in, unsigned short* out) const
{
    m_inputLUT.Eval(in, out);
}

void cXForm::ShaperMatrixToPCS(const unsigned short* in, unsigned short* out) const
{
    // The shaper sums three channels; a gray pixel may come with its single value only.
    if (m_inputSpace == icSigGrayData) {
        const unsigned short gray[3] = { in[0], in[0], in[0] };
        m_inputShaper.Evaluate(gray, out);
        return;
    }
    m_inputShaper.Evaluate(in, out);
}

void cXForm::PCStoLUT(const unsigned short* in, unsigned short* out) const
{
    m_outputLUT.Eval(in, out);
}

// Expects XYZ, which is why PickTransformRoutine forces m_exitPCS to XYZ when it selects this
// stage.
void cXForm::PCStoShaperMatrix(const unsigned short* in, unsigned short* out) const
{
    m_outputShaper.Evaluate(in, out);
}

} // namespace Nuvra::CMM
