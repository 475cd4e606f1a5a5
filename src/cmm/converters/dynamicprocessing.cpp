#include "cmm/converters/dynamicprocessing.h"

#include "cmm/converters/dynamicadapters.h"
#include "cmm/xform/xform.h"

#include <QtCore/QtGlobal>

namespace Nuvra::CMM {

namespace Detail {

namespace {

// The adapter of a converter of type Conv for code; null (reported for the sample size) when
// none fits.
template <class Conv> auto ChooseAdapter(unsigned code) noexcept -> std::conditional_t<Conv::kInput, UnpackFn, PackFn>
{
    const unsigned bytes = FormatBytesField(code);
    if (bytes > 2) {
        qCritical("Unsupported bytes size: %d\n", int(bytes));
        return nullptr;
    }
    unsigned key = 0;
    if (!DynamicLayoutKey(code, Conv::kInput, Conv::kImageSet, key))
        return nullptr;
    switch (bytes) {
    case 0:
        return AdapterByKey<float, Conv>(key);
    case 1:
        return AdapterByKey<unsigned char, Conv>(key);
    default:
        return AdapterByKey<unsigned short, Conv>(key);
    }
}

} // namespace

bool DynamicLayoutKey(unsigned code, bool input, bool imageSet, unsigned& key) noexcept
{
    if (!DynamicLayoutSupported(code, input, imageSet))
        return false;
    const unsigned order = code & CMM_ORDER_MASK;
    const bool lab = FormatColorSpace(code) == CMMCS_Lab && (imageSet || FormatBytesField(code) == 0);
    if (lab)
        key = KEY_LAB | order;
    else if (FormatChannels(code) == 1 && input)
        key = KEY_ONE_CHANNEL | order; // every order spreads the grey value alike
    else if (FormatChannels(code) == 1 && !imageSet && (order & CMM_FIRST_TO_LAST) == 0)
        key = KEY_ONE_CHANNEL | order;
    else
        key = order;
    return true;
}

bool DynamicLayoutSupported(unsigned code, bool input, bool imageSet) noexcept
{
    const int used = input ? FormatInputSlots(code) : FormatOutputSlots(code);
    if (used > CMM_WORKING_PIXEL_SIZE)
        return false;
    // Lab rules take the first three samples as L, a, b: with fewer colour channels an extra
    // value would be read as a* or b*.
    const bool lab = FormatColorSpace(code) == CMMCS_Lab && (imageSet || FormatBytesField(code) == 0);
    return !(lab && FormatChannels(code) < 3 && FormatExtra(code) > 0);
}

sDynamicInput::sDynamicInput(unsigned code, UnpackFn adapter) noexcept
    : m_code(code)
    , m_adapter(adapter)
{
    // The adapters put the extras after max(colour, 3) slots, except the general adapter of a
    // code with zero or two colour channels, which puts them right after the colour values.
    const int n = FormatChannels(code);
    m_extraSlot = (FormatExtra(code) > 0 && (n == 0 || n == 2)) ? n : (n > 3 ? n : 3);
}

sInputConv::sInputConv(unsigned code)
    : sDynamicInput(code, ChooseAdapter<sInputConv>(code))
{
}
sOutputConv::sOutputConv(unsigned code)
    : sDynamicOutput(code, ChooseAdapter<sOutputConv>(code))
{
}

} // namespace Detail

template <class IN, class OUT>
void tDynamicProcessor<IN, OUT>::_Do(const void* in, void* out, int count, const cXForm* transform) const
{
    const Detail::UnpackFn unpack = m_input.Adapter();
    const Detail::PackFn pack = m_output.Adapter();
    if (count <= 0 || !unpack || !pack || !transform)
        return;
    const cXForm::Routine routine = transform->Evaluator();
    if (!routine)
        return;

    const unsigned inCode = m_input.Code();
    const unsigned outCode = m_output.Code();
    const int inSamples = FormatSamples(inCode);
    const int outSamples = FormatSamples(outCode);
    const int m = FormatExtra(inCode);
    const int q = FormatExtra(outCode);
    const int p = FormatChannels(outCode);
    const int extraSlot = m_input.ExtraSlot();

    // Room for the 65535 fill of output extras without input counterparts beyond the input
    // layout's own slots (at most 15 + 7).
    unsigned short inPixel[CMM_WORKING_PIXEL_SIZE + 8] = {};
    unsigned short outPixel[CMM_WORKING_PIXEL_SIZE] = {};
    static_assert(15 + 7 <= CMM_WORKING_PIXEL_SIZE + 8);

    // Output extras with no input counterpart come out at full scale (opaque for alpha).
    for (int j = m; j < q; ++j)
        inPixel[extraSlot + j] = 0xFFFF;

    for (int i = 0; i < count; ++i) {
        in = unpack(in, inPixel, inSamples);
        (transform->*routine)(inPixel, outPixel);
        for (int j = 0; j < q; ++j)
            outPixel[p + j] = inPixel[extraSlot + j];
        out = pack(outPixel, out, outSamples);
    }
}

template struct tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv>;
template struct tDynamicProcessor<DataStorage::Detail::sInputConv, DataStorage::Detail::sOutputConv>;

cInternalProcessing::cInternalProcessing(const cXForm& xform)
    : cProcessing(xform)
    , m_processor(xform.InputFormat(), xform.OutputFormat())
{
}

cInternalProcessing::~cInternalProcessing() = default;

void cInternalProcessing::Do(const void* in, void* out, int count) const
{
    m_processor._Do(in, out, count, &XForm());
}

} // namespace Nuvra::CMM

namespace Nuvra::DataStorage {

namespace Detail {

sInputConv::sInputConv(unsigned code)
    : sDynamicInput(code, Nuvra::CMM::Detail::ChooseAdapter<sInputConv>(code))
{
}
sOutputConv::sOutputConv(unsigned code)
    : sDynamicOutput(code, Nuvra::CMM::Detail::ChooseAdapter<sOutputConv>(code))
{
}

} // namespace Detail

cDefCMMProcessing::cDefCMMProcessing(const Nuvra::CMM::cXForm& xform)
    : cProcessing(xform, xform)
    , m_processor(xform.InputFormat(), xform.OutputFormat())
{
}

cDefCMMProcessing::~cDefCMMProcessing() = default;

void cDefCMMProcessing::Do(const void* in, void* out, int count) const
{
    m_processor._Do(in, out, count, &XForm());
}

bool cDefCMMProcessing::Supports(unsigned inputCode, unsigned outputCode) noexcept
{
    return Nuvra::CMM::Detail::DynamicLayoutSupported(inputCode, true, true)
        && Nuvra::CMM::Detail::DynamicLayoutSupported(outputCode, false, true);
}

} // namespace Nuvra::DataStorage
