#pragma once

// The blur modes keep their last parameters in the document's metadata, section
// "/TMP/FILTER_Blur", each under its own value name as a shared parameter holder. Writing goes
// through rwBlurParamsHolder, which un-shares the holder first, so a holder that an earlier
// document version still shares keeps that version's parameters.

#include "document/documentdata.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "document/variantdataholder.h"

namespace Nuvra::Document::Filters {

inline constexpr const char* BlurParamsSection = "/TMP/FILTER_Blur";

// A holder of one parameter record of type P.
template <class P> class BlurParamsHolder : public VariantDataHolder
{
public:
    P params;
    BlurParamsHolder* Clone() const override { return new BlurParamsHolder(*this); }
};

// The holder under `name` for writing, made when missing; null when the value holds another type.
// The document must be exclusive.
template <class Holder> Holder* rwBlurParamsHolder(DocumentData& document, const char* name)
{
    registerVariantDataHolderMetaType();
    if (!document.GetMetaData())
        document.SetMetaData(shared_ptr<MetaData>(new MetaData));
    MetaDataSection* section = document.MetaData_rwGetSection(BlurParamsSection).ExclusiveData();
    if (!section)
        return nullptr;
    QVariant* value = section->rwGetValue(name);
    if (!value) {
        auto* holder = new Holder;
        section->SetValue(name, QVariant::fromValue(VariantDataHolder::ptr_t(holder)));
        return holder;
    }
    if (value->metaType() != QMetaType::fromType<VariantDataHolder::ptr_t>())
        return nullptr;
    VariantDataHolder::ptr_t holder = value->value<VariantDataHolder::ptr_t>();
    // Dropped from the value first, so that only other owners count as sharing it.
    *value = QVariant();
    auto* own = dynamic_cast<Holder*>(holder.exclusiveData());
    *value = QVariant::fromValue(holder);
    return own;
}

// The holder under `name` for reading; null when the section, the value or the holder is missing.
template <class Holder> const Holder* blurParamsHolder(const DocumentData& document, const char* name)
{
    const shared_ptr<MetaDataSection>& section = document.MetaData_GetSection(BlurParamsSection);
    if (!section)
        return nullptr;
    const QVariant value = section->GetValue(name);
    if (value.metaType() != QMetaType::fromType<VariantDataHolder::ptr_t>())
        return nullptr;
    // The section's own value keeps the holder alive after this copy is gone.
    return dynamic_cast<const Holder*>(value.value<VariantDataHolder::ptr_t>().data());
}

} // namespace Nuvra::Document::Filters
