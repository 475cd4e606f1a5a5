#pragma once

#include "datastorage/base/types.h"
#include "document/scriptable.h"

namespace Nuvra::Document {

// Base of the adjustments that adjustment layers hold; the kinds come with the adjustments.
class Adjustment : public Scriptable
{
    Q_OBJECT

public:
    Adjustment();
    Adjustment(const Adjustment& other);
    ~Adjustment() override;

    // Whether the adjustment works on documents of that colour space.
    virtual bool CompatibleColorSpace(DataStorage::ColorSpace space) const = 0;
    // Resets the parameters to the adjustment's defaults.
    virtual void SetDefaultParams() = 0;
};

} // namespace Nuvra::Document
