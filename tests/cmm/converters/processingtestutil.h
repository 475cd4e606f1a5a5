#pragma once

// A transform double for the converter tests: its evaluation routine records the input
// working pixel of each call and either copies it to the output working pixel, writes a
// programmed output pixel, or (ChannelsOnly) fills every output slot from the input's colour
// slots alone, as a real transform reads them. Recording uses fixed arrays, so a conversion
// allocates nothing.

#include "cmm/converters/cmmformat.h"
#include "cmm/xform/xform.h"

#include <array>
#include <cstring>

namespace Nuvra::Test {

class RecordXForm : public Nuvra::CMM::cXForm
{
public:
    static constexpr int kMaxCalls = 64;
    using Pixel = std::array<unsigned short, Nuvra::CMM::CMM_WORKING_PIXEL_SIZE>;

    RecordXForm(unsigned inputCode, unsigned outputCode)
    {
        SetEvaluation(static_cast<Routine>(&RecordXForm::Record), inputCode, outputCode);
    }
    // A transform without evaluation routine, for the failure paths.
    static RecordXForm* Unusable(unsigned inputCode, unsigned outputCode)
    {
        auto* x = new RecordXForm(inputCode, outputCode);
        x->SetEvaluation(nullptr, inputCode, outputCode);
        return x;
    }

    // Every later call writes this output pixel instead of copying its input.
    void Emit(const Pixel& out)
    {
        m_emit = out;
        m_emitting = true;
    }
    void Emit(std::initializer_list<unsigned short> values)
    {
        Pixel p {};
        std::size_t i = 0;
        for (unsigned short v : values)
            p[i++] = v;
        Emit(p);
    }

    // Output slot i gets input slot i modulo the input's colour channels.
    void ChannelsOnly() { m_channelsOnly = true; }

    int Calls() const { return m_calls; }
    // Input working pixel of call i (0-based).
    const Pixel& Input(int i = 0) const { return m_inputs[std::size_t(i)]; }
    void Reset() { m_calls = 0; }

private:
    void Record(const unsigned short* in, unsigned short* out) const
    {
        if (m_calls < kMaxCalls)
            std::memcpy(m_inputs[std::size_t(m_calls)].data(), in, sizeof(Pixel));
        ++m_calls;
        if (m_channelsOnly) {
            const int n = Nuvra::CMM::FormatChannels(InputFormat());
            for (int i = 0; i < Nuvra::CMM::CMM_WORKING_PIXEL_SIZE; ++i)
                out[i] = n > 0 ? in[i % n] : 0;
            return;
        }
        std::memcpy(out, m_emitting ? m_emit.data() : in, sizeof(Pixel));
    }

    mutable int m_calls = 0;
    mutable std::array<Pixel, kMaxCalls> m_inputs {};
    Pixel m_emit {};
    bool m_emitting = false;
    bool m_channelsOnly = false;
};

} // namespace Nuvra::Test
