/*
 * Builds and searches the metadata tree through handles that each wrap a shared_ptr to a node.
 * Methods are const because they change the node and not the handle, so a write shows through
 * other copies of that handle. Adding goes through replaceOrAppend; lookups are linear scans that
 * answer a miss with a fresh node instead of null. Calls can therefore be chained without checks,
 * as FindContainer does step by step.
 */
#include "formats/metadatatree.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

PDataNode::PDataNode()
    : m_node(std::make_shared<DataNode>())
{
}

PDataNode::PDataNode(const QByteArray& name, const QVariant& value)
    : m_node(std::make_shared<DataNode>(name, value))
{
}

void PDataNode::SetAttribute(const QByteArray& key, const QVariant& value) const
{
    m_node->attributes.insert(key, value);
}

QVariant PDataNode::GetAttribute(const QByteArray& key) const
{
    return m_node->attributes.value(key);
}

void PDataNode::SetValue(const QVariant& value) const
{
    m_node->values.assign(1, value);
}

void PDataNode::AddValue(const QVariant& value) const
{
    m_node->values.push_back(value);
}

QVariant PDataNode::GetValue(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_node->values.size())
        return QVariant();
    return m_node->values[static_cast<size_t>(index)];
}

unsigned char PDataNode::GetUCharValue(int index) const
{
    if (m_node->values.empty())
        return 0;
    // The byte comes from QVariant's conversion, so a number is read as its decimal text: for an
    // int value 12, index 0 gives 49, the character '1', and not 12.
    const QByteArray bytes = m_node->values.front().toByteArray();
    if (index < 0 || index >= bytes.size())
        return 0;
    return static_cast<unsigned char>(bytes[index]);
}

PContainerNode::PContainerNode(const QByteArray& name)
    : m_node(std::make_shared<ContainerNode>())
{
    m_node->name = name;
}

bool PContainerNode::isNew() const
{
    // The name is not looked at, so a named container that already hangs in the tree but is still
    // empty counts as new too.
    return m_node->dataNodes.empty() && m_node->subContainers.empty() && m_node->attributes.isEmpty();
}

void PContainerNode::SetAttribute(const QByteArray& key, const QVariant& value) const
{
    m_node->attributes.insert(key, value);
}

QVariant PContainerNode::GetAttribute(const QByteArray& key) const
{
    return m_node->attributes.value(key);
}

namespace {

// Removes the first handle whose node has that name, then appends the new one.
template <class Handle> void replaceOrAppend(std::vector<Handle>& list, const Handle& handle)
{
    const QByteArray& name = handle->name;
    const auto same = std::find_if(list.begin(), list.end(), [&](const Handle& h) { return h->name == name; });
    if (same != list.end())
        list.erase(same);
    // A replacement moves to the end: adding a new B to A, B, C gives A, C, B, so indexes taken
    // earlier may point at other nodes. Names are compared only here, so renaming an attached node
    // through its handle can break their uniqueness.
    list.push_back(handle);
}

template <class Handle> Handle byName(const std::vector<Handle>& list, const QByteArray& name)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const Handle& h) { return h->name == name; });
    return found != list.end() ? *found : Handle();
}

template <class Handle> Handle byIndex(const std::vector<Handle>& list, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return Handle();
    return list[static_cast<size_t>(index)];
}

} // namespace

void PContainerNode::AddNode(const PContainerNode& container) const
{
    replaceOrAppend(m_node->subContainers, container);
}

void PContainerNode::AddNode(const PDataNode& node) const
{
    replaceOrAppend(m_node->dataNodes, node);
}

PContainerNode PContainerNode::GetSubContainer(const QByteArray& name) const
{
    return byName(m_node->subContainers, name);
}

PContainerNode PContainerNode::GetSubContainer(int index) const
{
    return byIndex(m_node->subContainers, index);
}

PContainerNode PContainerNode::GetOrAddSubContainer(const QByteArray& name) const
{
    PContainerNode container = GetSubContainer(name);
    // True for a miss and also for an existing empty child. The latter is taken out and appended
    // again, which changes its place but keeps its node, so handles to it stay attached.
    if (container.isNew()) {
        container->name = name;
        AddNode(container);
    }
    return container;
}

PContainerNode PContainerNode::FindContainer(const QByteArray& path) const
{
    // Each step drops its leading slashes, so doubled slashes are skipped and a trailing one
    // asks for a sub-container with an empty name.
    PContainerNode current = *this;
    QByteArrayView rest(path);
    for (;;) {
        while (rest.startsWith('/'))
            rest = rest.sliced(1);
        const qsizetype slash = rest.indexOf('/');
        // For "a//b" the steps look up "a", then "b". An empty path does not return this
        // container: it looks for a child with an empty name.
        current = current.GetSubContainer((slash < 0 ? rest : rest.first(slash)).toByteArray());
        if (slash < 0)
            return current;
        rest = rest.sliced(slash + 1);
    }
}

PDataNode PContainerNode::GetDataNode(const QByteArray& key, const QVariant& value) const
{
    for (const PDataNode& node : m_node->dataNodes) {
        const auto found = node->attributes.constFind(key);
        // The test against cend comes first, so a node without the key does not match even when
        // the value sought is an invalid QVariant.
        if (found != node->attributes.cend() && found.value() == value)
            return node;
    }
    return PDataNode();
}

PDataNode PContainerNode::GetDataNode(const QByteArray& name) const
{
    return byName(m_node->dataNodes, name);
}

PDataNode PContainerNode::GetDataNode(int index) const
{
    return byIndex(m_node->dataNodes, index);
}

} // namespace Nuvra::Document::FileFormat
