#pragma once

// The metadata tree that format readers fill and writers read: named containers (such as "TMP",
// "IFD0", "EXIF", "FileHints") holding named data nodes with one or more values.
//
// Nodes are held through shared handles (atomic counts); copying a handle shares the node. The
// handles are forgiving: a lookup never yields a null handle, so a reader may ask for a path the
// file does not have and read empty values from it. What a lookup makes up is detached: writing
// into it changes nothing in the tree until it is attached with AddNode. Names compare byte for
// byte. Nodes have no lock; a tree is built and read by one thread.

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

namespace Nuvra::Document::FileFormat {

using NodeAttributes = QMap<QByteArray, QVariant>;

struct DataNode
{
    DataNode() = default;
    DataNode(const QByteArray& name, const QVariant& value)
        : name(name)
        , values { value }
    {
    }

    NodeAttributes attributes;
    QByteArray name;
    std::vector<QVariant> values;
};

class PDataNode
{
public:
    // A new empty node: no name, no attributes, no values.
    PDataNode();
    // A new node of that name with exactly that value.
    PDataNode(const QByteArray& name, const QVariant& value);

    DataNode* operator->() const noexcept { return m_node.get(); }
    DataNode& operator*() const noexcept { return *m_node; }
    bool sharesNodeWith(const PDataNode& other) const noexcept { return m_node == other.m_node; }

    void SetAttribute(const QByteArray& key, const QVariant& value) const;
    // Invalid when the node has no such attribute.
    QVariant GetAttribute(const QByteArray& key) const;
    // The value list becomes exactly this value.
    void SetValue(const QVariant& value) const;
    void AddValue(const QVariant& value) const;
    // Invalid outside 0 to count - 1.
    QVariant GetValue(int index) const;
    // Byte `index` of the first value taken as a byte array; 0 outside it or without a value.
    unsigned char GetUCharValue(int index) const;
    // The same byte as a char.
    char GetCharValue(int index) const { return static_cast<char>(GetUCharValue(index)); }

private:
    std::shared_ptr<DataNode> m_node;
};

class PContainerNode;

struct ContainerNode
{
    NodeAttributes attributes;
    QByteArray name;
    std::vector<PDataNode> dataNodes; // insertion order, unique names
    std::vector<PContainerNode> subContainers; // insertion order, unique names
};

class PContainerNode
{
public:
    // A new container with only that name.
    explicit PContainerNode(const QByteArray& name = QByteArray());

    ContainerNode* operator->() const noexcept { return m_node.get(); }
    ContainerNode& operator*() const noexcept { return *m_node; }
    bool sharesNodeWith(const PContainerNode& other) const noexcept { return m_node == other.m_node; }
    // No data nodes, no sub-containers and no attributes.
    bool isNew() const;

    void SetAttribute(const QByteArray& key, const QVariant& value) const;
    QVariant GetAttribute(const QByteArray& key) const;

    // Removes the first child of the same kind and name, then appends the new one.
    void AddNode(const PContainerNode& container) const;
    void AddNode(const PDataNode& node) const;

    // The first sub-container of exactly that name, or a new detached empty one.
    PContainerNode GetSubContainer(const QByteArray& name) const;
    // The sub-container at that index, or a new detached empty one.
    PContainerNode GetSubContainer(int index) const;
    // The first sub-container of that name; an empty one of that name is added when there is none.
    PContainerNode GetOrAddSubContainer(const QByteArray& name) const;
    // The container at a "/"-separated path below this one. Leading and doubled slashes are
    // skipped; a missing step yields a new detached empty container, and the steps after it search
    // inside that one, so the result is empty and nothing is added to the tree.
    PContainerNode FindContainer(const QByteArray& path) const;

    // The first data node whose attribute `key` equals `value`, or a new detached empty node.
    PDataNode GetDataNode(const QByteArray& key, const QVariant& value) const;
    // The first data node of exactly that name, or a new detached empty node.
    PDataNode GetDataNode(const QByteArray& name) const;
    // The data node at that index, or a new detached empty node.
    PDataNode GetDataNode(int index) const;

private:
    std::shared_ptr<ContainerNode> m_node;
};

} // namespace Nuvra::Document::FileFormat
