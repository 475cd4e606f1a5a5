/*
 * Empties, searches and replaces the list of active layer ids; lookup is linear, and id 0 asks for
 * no active layer.
 */
#include "document/activelayers.h"

#include <algorithm>

namespace Nuvra::Document {

void ActiveLayers::Clear()
{
    ids.clear();
    aux = 0;
    auxFlag = false;
    auxList.clear();
}

bool ActiveLayers::ExistLayer(unsigned id) const
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void ActiveLayers::SetSingleActiveLayer(unsigned id)
{
    Clear();
    if (id != 0)
        ids.push_back(id);
}

} // namespace Nuvra::Document
