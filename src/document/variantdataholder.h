#pragma once

#include "base/refcounted.h"
#include "base/sharedptr.h"

#include <QtCore/QMetaType>

namespace Nuvra::Document {

// Base of the parameter holders that effect modes keep as metadata values. A holder is stored in
// a QVariant as a ptr_t, which shares it; the QVariant's copies share it too.
//
// Holders are copied through the virtual Clone(), never by the base's copy constructor, so that
// making a shared holder exclusive copies the whole derived holder instead of slicing it.
class VariantDataHolder : public RefCounted<MultiThreadedLocks>
{
public:
    // Clone policy of ptr_t: the holder's own copy.
    struct ClonePolicy
    {
        static VariantDataHolder* clone(const VariantDataHolder& holder) { return holder.Clone(); }
    };
    using ptr_t = SharedPtr<VariantDataHolder, ClonePolicy>;

    ~VariantDataHolder() override = default;

    // A new holder of the most derived class, count 0.
    virtual VariantDataHolder* Clone() const = 0;

protected:
    VariantDataHolder() = default;
    VariantDataHolder(const VariantDataHolder&) = default;
    VariantDataHolder& operator=(const VariantDataHolder&) = default;
};

// Registers ptr_t with Qt's meta-type system as "Nuvra::Document::VariantDataHolder::ptr_t";
// calling it again is harmless.
void registerVariantDataHolderMetaType();

} // namespace Nuvra::Document

Q_DECLARE_METATYPE(Nuvra::Document::VariantDataHolder::ptr_t)
