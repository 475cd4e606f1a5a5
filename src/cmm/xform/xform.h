#pragma once

// Colour transform between the colour spaces of ICC profiles, optionally simulating a proof
// device. Built once from two profiles, two CMM pixel-format codes, intents and flags; then
// evaluated pixel by pixel on 16-bit working values by the pixel converters.

#include "base/refcounted.h"
#include "base/smartptr.h"
#include "cmm/converters/gridrows.h"
#include "cmm/lut/lut.h"
#include "cmm/lut/matrixshaper.h"
#include "cmm/math/cie.h"
#include "cmm/profile/icctypes.h"
#include "cmm/xform/xformflags.h"

#include <QFlags>

namespace Nuvra::CMM {

class cGammaTable;
class cProfile;

// Process-wide adaptation state handed to the first PCS conversion of every transform.
// Nothing in the system changes it.
float GlobalAdaptationState() noexcept;
// Process-wide black-preservation strategy: 0 selects the K-only sampler. Nothing changes it.
int GlobalBlackPreservationStrategy() noexcept;

// Alarm colour written for out-of-gamut colours (four values, the fourth 0).
inline constexpr unsigned short XFORM_ALARM_CODES[4] = { 0x8FFF, 0x8FFF, 0x8FFF, 0 };

class cXForm : public RefCounted<MultiThreadedLocks>
{
public:
    using ptr_t = SmartPtr<cXForm>;
    // Evaluation routine and stage routines: in holds one pixel of working values, out
    // receives the result. out must have room for four values whatever the channel count.
    using Routine = void (cXForm::*)(const unsigned short* in, unsigned short* out) const;

    // Empty, unusable transform.
    cXForm();
    // Builds the transform; never throws. Failures are logged (critical) and leave the
    // evaluation routine null. The profiles are only read during construction.
    cXForm(const cProfile* input, unsigned inputFormat, const cProfile* output, unsigned outputFormat,
        icRenderingIntent intent, QFlags<eXForm_Flags> flags, const cProfile* proof, icRenderingIntent proofIntent);
    cXForm(const cXForm&) = delete;
    cXForm& operator=(const cXForm&) = delete;
    ~cXForm() override;

    // Exchanges every member except the reference count.
    void swap(cXForm& other) noexcept;

    // ---- what converters read ----
    unsigned InputFormat() const noexcept { return m_inputFormat; }
    unsigned OutputFormat() const noexcept { return m_outputFormat; }
    Routine Evaluator() const noexcept { return m_evaluator; }
    bool IsUsable() const noexcept { return m_evaluator != nullptr; }
    // Runs the evaluation routine; only on a usable transform.
    void Eval(const unsigned short* in, unsigned short* out) const { (this->*m_evaluator)(in, out); }

    // ---- inspection (cache, tests) ----
    QFlags<eXForm_Flags> Flags() const noexcept { return m_flags; }
    icRenderingIntent Intent() const noexcept { return m_intent; }
    icRenderingIntent ProofIntent() const noexcept { return m_proofIntent; }
    bool InputIsV4() const noexcept { return m_inputV4; }
    bool OutputIsV4() const noexcept { return m_outputV4; }
    const unsigned short* OutputWhite() const noexcept { return m_outputWhite; }
    icColorSpaceSignature InputColorSpace() const noexcept { return m_inputSpace; }
    icColorSpaceSignature OutputColorSpace() const noexcept { return m_outputSpace; }
    Routine InputStage() const noexcept { return m_inputStage; }
    Routine OutputStage() const noexcept { return m_outputStage; }
    const cConversion& FirstConversion() const noexcept { return m_conversion1; }
    const cConversion& SecondConversion() const noexcept { return m_conversion2; }
    const cLUT& InputTable() const noexcept { return m_inputLUT; }
    const cLUT& OutputTable() const noexcept { return m_outputLUT; }
    const cLUT& PCSGamutTable() const noexcept { return m_gamutLUT; }
    const cLUT& PreviewTable() const noexcept { return m_previewLUT; }
    const cLUT& DeviceLink() const noexcept { return m_deviceLink; }
    // Grid from the input's device values to XYZ over the D50 white, for DoTwoStages.
    const cLUT& FirstStage() const noexcept { return m_firstStage; }
    const cLUT& InputGamutTable() const noexcept { return m_inputGamutLUT; }
    const cMatrixShaper& InputShaper() const noexcept { return m_inputShaper; }
    const cMatrixShaper& OutputShaper() const noexcept { return m_outputShaper; }
    const cMatrixShaper& DeviceShaper() const noexcept { return m_deviceShaper; }
    // The device shaper's 8-bit tables, built for an exact (XFORM_NO_PRECALC) 8-bit RGB to 8-bit
    // RGB matrix-shaper transform and equal to DoMatrixShaper on its 8-bit codes; empty otherwise.
    const cMatrixShaper8& DeviceShaper8() const noexcept { return m_deviceShaper8; }
    // Whether that transform gives every 8-bit code back (cMatrixShaper8::IsIdentity): then any
    // converter of 8-bit samples over it returns its input, colours and extras alike.
    bool IsIdentity8() const noexcept
    {
        return m_evaluator == &cXForm::DoMatrixShaper && m_deviceShaper8.IsUsable() && m_deviceShaper8.IsIdentity();
    }
    // Rows of 3-channel 8-bit or 16-bit pixels through the device link; usable when the
    // evaluation routine is one of the DoPrecalc routines on a link the row path takes, and then
    // equal to it pixel by pixel.
    const cGridRows& RowPath() const noexcept { return m_rows; }
    // Rows of 8-bit RGB to 8-bit CMYK through DoTwoStages' stages; usable when that is the
    // evaluation routine and the output table's stages allow it, and then equal to it.
    const cTwoStageRows& TwoStageRows() const noexcept { return m_twoStageRows; }
    cConversion::eMode EntryPCS() const noexcept { return m_entryPCS; }
    cConversion::eMode ProofPCS() const noexcept { return m_proofPCS; }
    cConversion::eMode ExitPCS() const noexcept { return m_exitPCS; }
    float AdaptationState() const noexcept { return m_adaptationState; }

    // ---- evaluation routines ----
    void DoNormal(const unsigned short* in, unsigned short* out) const;
    void DoMatrixShaper(const unsigned short* in, unsigned short* out) const;
    void DoPrecalc(const unsigned short* in, unsigned short* out) const;
    void DoPrecalc3Inputs(const unsigned short* in, unsigned short* out) const;
    void DoPrecalcTetra16(const unsigned short* in, unsigned short* out) const;
    void DoPrecalGamutCheck(const unsigned short* in, unsigned short* out) const;
    // The first stage's grid to XYZ, Lab from it, then the output profile's own table as it stands.
    void DoTwoStages(const unsigned short* in, unsigned short* out) const;
    // ---- stage routines ----
    void LUTtoPCS(const unsigned short* in, unsigned short* out) const;
    void ShaperMatrixToPCS(const unsigned short* in, unsigned short* out) const;
    void PCStoLUT(const unsigned short* in, unsigned short* out) const;
    void PCStoShaperMatrix(const unsigned short* in, unsigned short* out) const;

    // ---- device-link precalculation (used during construction; public for tests) ----
    void PrecalculateDeviceLink(cLUT& lut, QFlags<eXForm_Flags> flags) const;
    void PrecalculateBlackPreservingDeviceLink(cLUT& lut, const cProfile* input, const cProfile* output,
        const cProfile* lab, QFlags<eXForm_Flags> flags) const;
    void BuildKToneCurve(
        cGammaTable& curve, const cProfile* input, const cProfile* output, const cProfile* lab, int entries) const;
    bool FixWhiteMisalignment(const cProfile* proof);
    // The first stage of DoTwoStages: the input stage and the PCS conversion sampled into a grid.
    void PrecalculateFirstStage(cLUT& lut, QFlags<eXForm_Flags> flags) const;
    // Input device values to the output table's input (no proof, no gamut check).
    void ToOutputTable(const unsigned short* in, unsigned short* out) const;

protected:
    // For test doubles and converters' tests: a transform whose evaluation routine is given
    // directly (a member of a class derived from cXForm, cast to Routine).
    void SetEvaluation(Routine routine, unsigned inputFormat, unsigned outputFormat) noexcept
    {
        m_evaluator = routine;
        m_inputFormat = inputFormat;
        m_outputFormat = outputFormat;
    }

private:
    void CreateDeviceLinkTransform(const cProfile& link, const cProfile* output, const cProfile* proof);
    void CreateProof(const cProfile*& proof, icTagSignature& outputTag, const cProfile* lab);
    bool PickTransformRoutine(const cProfile& input, icTagSignature inputTag, const cProfile& output,
        icTagSignature outputTag, const cProfile* proof);
    void TakeConversionRoutines(const cProfile& input, const cProfile& output, const cProfile* proof,
        const cProfile* lab, bool blackPointCompensation);
    void ChoosePrecalcRoutine();
    bool TakesTwoStages(const cProfile* proof) const;

    QFlags<eXForm_Flags> m_flags;
    unsigned m_inputFormat = 0;
    unsigned m_outputFormat = 0;
    bool m_inputV4 = false;
    bool m_outputV4 = false;
    icRenderingIntent m_intent = icRenderingIntent(-1);
    icRenderingIntent m_proofIntent = icRenderingIntent(-1);
    unsigned short m_outputWhite[4] = { 0, 0, 0, 0 };
    icColorSpaceSignature m_inputSpace = icColorSpaceSignature(0xFFFFFFFFu);
    icColorSpaceSignature m_outputSpace = icColorSpaceSignature(0xFFFFFFFFu);
    Routine m_evaluator = nullptr;
    Routine m_inputStage = nullptr;
    cConversion m_conversion1;
    cConversion m_conversion2;
    Routine m_outputStage = nullptr;
    cLUT m_inputLUT;
    cLUT m_outputLUT;
    cLUT m_gamutLUT;
    cLUT m_previewLUT;
    cLUT m_deviceLink;
    cLUT m_inputGamutLUT;
    cLUT m_firstStage;
    bool m_pinWhite = false;
    cMatrixShaper m_inputShaper;
    cMatrixShaper m_outputShaper;
    cMatrixShaper m_deviceShaper;
    cMatrixShaper8 m_deviceShaper8;
    cGridRows m_rows;
    cTwoStageRows m_twoStageRows;
    cConversion::eMode m_entryPCS = cConversion::None;
    cConversion::eMode m_proofPCS = cConversion::None;
    cConversion::eMode m_exitPCS = cConversion::None;
    float m_adaptationState = 0.0f;
};

} // namespace Nuvra::CMM
