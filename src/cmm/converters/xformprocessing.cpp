#include "cmm/converters/xformprocessing.h"

#include "cmm/converters/dynamicprocessing.h"
#include "cmm/converters/staticprocessing.h"
#include "cmm/xform/xform.h"

#include <QtCore/QtGlobal>

namespace Nuvra::DataStorage {

using Nuvra::CMM::cProcessing;

Nuvra::CMM::cProcessing::ptr_t GetXFormProcessing(const Nuvra::CMM::cXForm* xform)
{
    if (!xform || !xform->IsUsable()) {
        qCritical("XForm not valid\n");
        return {};
    }
    const unsigned input = xform->InputFormat();
    const unsigned output = xform->OutputFormat();
    // Besides the reserved and flavour bits, refuse layouts that no converter can hold (pixels
    // beyond the working pixel), rather than handing out a converter that converts nothing.
    const auto badBits
        = [](unsigned code) { return Nuvra::CMM::FormatReserved(code) || Nuvra::CMM::FormatFlavor(code); };
    if (badBits(input) || badBits(output) || !cDefCMMProcessing::Supports(input, output)) {
        qCritical("Pixel format not supported\n");
        return {};
    }
    if (((input | output) & Nuvra::CMM::CMM_ORDER_MASK) == 0) {
        if (cProcessing::ptr_t p = MakeStaticProcessing(*xform))
            return p;
    }
    return cProcessing::ptr_t(new cDefCMMProcessing(*xform));
}

} // namespace Nuvra::DataStorage
