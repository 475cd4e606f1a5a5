/*
 * Registers the shared holder pointer with Qt under its qualified name.
 */
#include "document/variantdataholder.h"

namespace Nuvra::Document {

void registerVariantDataHolderMetaType()
{
    qRegisterMetaType<VariantDataHolder::ptr_t>("Nuvra::Document::VariantDataHolder::ptr_t");
}

} // namespace Nuvra::Document
