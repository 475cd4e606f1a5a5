#pragma once

// Pixel converters that decide at run time how to read and write a pixel of any CMM
// pixel-format code: the engine's own (cInternalProcessing, CIE float Lab) and the one for
// images (DataStorage::cDefCMMProcessing, the pixel storage's normalised Lab encodings).
//
// Each holds a tDynamicProcessor: an input converter and an output converter, each of which
// picked one adapter (an unpack or pack function for one memory layout, dynamicadapters.h)
// when it was made. A processor one of whose sides has no adapter converts nothing.

#include "cmm/converters/cmmformat.h"

namespace Nuvra::CMM {

class cXForm;

namespace Detail {

// Reads one pixel of k samples at in into the working values; returns in + k samples.
using UnpackFn = const void* (*)(const void* in, unsigned short* values, int k);
// Writes one pixel of k samples at out from the working values; returns out + k samples.
using PackFn = void* (*)(const unsigned short* values, void* out, int k);

// Layouts for which no adapter exists (besides unsupported sample sizes, which are reported):
// pixels beyond the 16-value working pixel, and codes whose Lab rules would take extra
// channels for a*/b* (fewer than three colour channels with extra channels).
bool DynamicLayoutSupported(unsigned code, bool input, bool imageSet) noexcept;

// Input converter base: the code, the chosen unpack adapter (null when there is none) and the
// input working slot where the adapter puts the first extra value.
struct sDynamicInput
{
    unsigned Code() const noexcept { return m_code; }
    UnpackFn Adapter() const noexcept { return m_adapter; }
    int ExtraSlot() const noexcept { return m_extraSlot; }

protected:
    sDynamicInput(unsigned code, UnpackFn adapter) noexcept;

private:
    unsigned m_code;
    UnpackFn m_adapter;
    int m_extraSlot;
};

// Output converter base: the code and the chosen pack adapter (null when there is none).
struct sDynamicOutput
{
    unsigned Code() const noexcept { return m_code; }
    PackFn Adapter() const noexcept { return m_adapter; }

protected:
    sDynamicOutput(unsigned code, PackFn adapter) noexcept
        : m_code(code)
        , m_adapter(adapter)
    {
    }

private:
    unsigned m_code;
    PackFn m_adapter;
};

// The engine's adapter set: float Lab samples are CIE values; 8-bit and 16-bit Lab samples
// pass as general samples (the engine's 16-bit Lab is the working encoding already).
struct sInputConv : sDynamicInput
{
    static constexpr bool kImageSet = false;
    static constexpr bool kInput = true;
    explicit sInputConv(unsigned code);
};
struct sOutputConv : sDynamicOutput
{
    static constexpr bool kImageSet = false;
    static constexpr bool kInput = false;
    explicit sOutputConv(unsigned code);
};

} // namespace Detail

// An input converter and an output converter; _Do runs unpack, the transform's evaluation
// routine, the copy of the extra values and pack for each pixel.
template <class IN, class OUT> struct tDynamicProcessor
{
    tDynamicProcessor(unsigned inputCode, unsigned outputCode)
        : m_input(inputCode)
        , m_output(outputCode)
    {
    }

    // True when both sides have an adapter.
    bool IsValid() const noexcept { return m_input.Adapter() && m_output.Adapter(); }

    // Converts count pixels through transform (the converter's own). Nothing happens when
    // count <= 0, a side has no adapter or the transform has no evaluation routine.
    void _Do(const void* in, void* out, int count, const cXForm* transform) const;

    IN m_input;
    OUT m_output;
};

// The engine's converter for single conversions inside colour management. Points to its
// transform without a counted reference: it lives inside the transform's scope. Built from
// the transform's input and output codes as they are when it is made.
class cInternalProcessing : public cProcessing
{
public:
    explicit cInternalProcessing(const cXForm& xform);
    ~cInternalProcessing() override;
    void Do(const void* in, void* out, int count) const override;

    bool IsValid() const noexcept { return m_processor.IsValid(); }

private:
    tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> m_processor;
};

} // namespace Nuvra::CMM

namespace Nuvra::DataStorage::Detail {

// The image adapter set: Lab samples in the pixel storage's normalised encodings for every
// sample type; one-channel codes are packed with the general layouts.
struct sInputConv : Nuvra::CMM::Detail::sDynamicInput
{
    static constexpr bool kImageSet = true;
    static constexpr bool kInput = true;
    explicit sInputConv(unsigned code);
};
struct sOutputConv : Nuvra::CMM::Detail::sDynamicOutput
{
    static constexpr bool kImageSet = true;
    static constexpr bool kInput = false;
    explicit sOutputConv(unsigned code);
};

} // namespace Nuvra::DataStorage::Detail

namespace Nuvra::DataStorage {

// The images' converter; holds a counted reference to its transform.
class cDefCMMProcessing : public Nuvra::CMM::cProcessing
{
public:
    explicit cDefCMMProcessing(const Nuvra::CMM::cXForm& xform);
    ~cDefCMMProcessing() override;
    void Do(const void* in, void* out, int count) const override;

    bool IsValid() const noexcept { return m_processor.IsValid(); }
    // True when the image adapters have a layout for both codes (sample sizes aside, which
    // the converter reports when it is made).
    static bool Supports(unsigned inputCode, unsigned outputCode) noexcept;

private:
    Nuvra::CMM::tDynamicProcessor<Detail::sInputConv, Detail::sOutputConv> m_processor;
};

} // namespace Nuvra::DataStorage
