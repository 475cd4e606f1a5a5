#pragma once

// A mode's parameter holder in the document's metadata: read without changing the document, or
// obtained for writing with copy on write, so that other versions of the document keep theirs.

#include "document/documentdata.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "document/variantdataholder.h"

#include <QtCore/QVariant>

namespace Nuvra::Document::Filters {

// The holder in `value` when it holds one of class Holder, else null.
template <class Holder> const Holder* Variant2VHolderPtr(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<VariantDataHolder::ptr_t>())
        return nullptr;
    return dynamic_cast<const Holder*>(value.value<VariantDataHolder::ptr_t>().data());
}

// The holder stored at section/name, or null when there is none or it is of another class. The
// pointer lives as long as the document version.
template <class Holder>
const Holder* metaParameters(const shared_ptr<DocumentData>& document, QAnyStringView section, QAnyStringView name)
{
    if (!document || !document->GetMetaData())
        return nullptr;
    const shared_ptr<MetaDataSection>& found = document->MetaData_GetSection(section);
    if (!found || !found->IsExistValue(name))
        return nullptr;
    // The copy shares the holder that the section keeps.
    return Variant2VHolderPtr<Holder>(found->GetValue(name));
}

// The holder at section/name for writing: the document and the section made exclusive (created
// when missing), a holder shared with another version replaced by its own copy, a missing value
// created with a default holder. Null when the value holds something else.
template <class Holder>
Holder* rwMetaParameters(shared_ptr<DocumentData>& document, QAnyStringView section, QAnyStringView name)
{
    registerVariantDataHolderMetaType();
    DocumentData* data = document.ExclusiveData();
    if (!data)
        return nullptr;
    if (!data->GetMetaData())
        data->SetMetaData(shared_ptr<MetaData>(new MetaData));
    MetaDataSection* slot = data->MetaData_rwGetSection(section).ExclusiveData();
    if (!slot)
        return nullptr;
    QVariant* value = slot->rwGetValue(name);
    if (!value) {
        auto* holder = new Holder;
        slot->SetValue(name, QVariant::fromValue(VariantDataHolder::ptr_t(holder)));
        return holder;
    }
    if (!Variant2VHolderPtr<Holder>(*value))
        return nullptr;
    VariantDataHolder::ptr_t held = value->value<VariantDataHolder::ptr_t>();
    *value = QVariant();
    auto* own = static_cast<Holder*>(held.exclusiveData());
    *value = QVariant::fromValue(held);
    return own;
}

} // namespace Nuvra::Document::Filters
