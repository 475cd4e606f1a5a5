#pragma once

#include <vector>

namespace Nuvra::Document {

// The layers a document version has made active, in the order they were made active. The other
// three fields are carried along by the loaders and the workspace: copied, compared and cleared
// with the ids, never given values by the document model itself.
struct ActiveLayers
{
    std::vector<unsigned> ids;
    int aux = 0;
    bool auxFlag = false;
    std::vector<int> auxList;

    void Clear();
    bool ExistLayer(unsigned id) const;
    // Clear(), then the single id unless it is 0.
    void SetSingleActiveLayer(unsigned id);

    bool operator==(const ActiveLayers& other) const = default;
};

} // namespace Nuvra::Document
