#include "cmm/converters/staticprocessing.h"

#include "cmm/converters/staticmembers.h"
#include "cmm/xform/xform.h"

#include <QtCore/QtGlobal>

#include <array>

namespace Nuvra::DataStorage {

using Nuvra::CMM::cProcessing;
using Nuvra::CMM::cXForm;

namespace {

using namespace Detail;

// The slices in kTypePairs order.
constexpr const std::array<StaticMember, kSliceCount>* kGeneral[kTypePairCount] = {
    &tGeneralSlice<kPair16To16>::kMembers,
    &tGeneralSlice<kPair16To8>::kMembers,
    &tGeneralSlice<kPair8To16>::kMembers,
    &tGeneralSlice<kPair8To8>::kMembers,
    &tGeneralSlice<kPairFloat>::kMembers,
};

// The general member for a pair; null when there is none.
const StaticMember* FindGeneral(unsigned input, unsigned output)
{
    unsigned inBytes = 0, outBytes = 0;
    const int inLayout = LayoutIndex(input, inBytes);
    const int outLayout = LayoutIndex(output, outBytes);
    if (inLayout < 0 || outLayout < 0)
        return nullptr;
    for (int pair = 0; pair < kTypePairCount; ++pair) {
        if (kTypePairs[pair][0] == inBytes && kTypePairs[pair][1] == outBytes)
            return &(*kGeneral[pair])[std::size_t(inLayout * kLayoutCount + outLayout)];
    }
    return nullptr;
}

} // namespace

bool IsStaticLayout(unsigned code) noexcept
{
    unsigned bytes = 0;
    return LayoutIndex(code, bytes) >= 0;
}

bool HasStaticProcessing(unsigned inputCode, unsigned outputCode) noexcept
{
    return FindGeneral(inputCode, outputCode) != nullptr;
}

cProcessing::ptr_t MakeStaticProcessing(const cXForm& xform)
{
    const StaticMember* m = FindGeneral(xform.InputFormat(), xform.OutputFormat());
    return m ? cProcessing::ptr_t(m->make(xform)) : cProcessing::ptr_t();
}

unsigned TextureOutputFormat(unsigned inputCode) noexcept
{
    return IsStaticLayout(inputCode) ? (Nuvra::CMM::FormatExtra(inputCode) > 0 ? kBGRA8 : kBGR8) : 0u;
}

cProcessing::ptr_t GetTextureProcessing(const cXForm* xform)
{
    if (!xform || !xform->IsUsable()) {
        qCritical("XForm not valid\n");
        return {};
    }
    // Picked by the input's sample type, colour space and alpha; the transform's output must be
    // the texture layout that member writes, or its buffer would be the wrong size.
    const unsigned input = xform->InputFormat();
    unsigned bytes = 0;
    const int layout = LayoutIndex(input, bytes);
    if (layout < 0)
        return {};
    const StaticMember& m = kTextureMembers[std::size_t(int(bytes) * kLayoutCount + layout)];
    if (m.input != input || m.output != xform->OutputFormat())
        return {};
    return cProcessing::ptr_t(m.make(*xform));
}

} // namespace Nuvra::DataStorage
