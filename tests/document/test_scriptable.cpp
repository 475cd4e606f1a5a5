#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "document/scriptable.h"
#include "document/scriptableptr.h"

#include <gtest/gtest.h>

#include <new>

namespace test_scriptable {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;
using Nuvra::Document::Scriptable;
using Nuvra::Document::shared_ptr;

// A document object with a value, a shared child and a plane, counting its clones and deletions.
class Node : public Scriptable
{
public:
    static inline int clones = 0;
    static inline int deleted = 0;
    static inline bool failClone = false;

    Node() { setObjectName(QStringLiteral("Node")); }
    Node(const Node& other) = default;
    ~Node() override { ++deleted; }
    Node* Clone() const override
    {
        if (failClone)
            throw std::bad_alloc();
        ++clones;
        return new Node(*this);
    }

    int value = 0;
    shared_ptr<Node> child;
    PixelPlane plane;
};

class Derived : public Node
{
public:
    Derived* Clone() const override { return new Derived(*this); }
};

class ScriptablePtr : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Node::clones = 0;
        Node::deleted = 0;
        Node::failClone = false;
    }
};

TEST_F(ScriptablePtr, ExclusiveDataLeavesUnsharedObjectsAlone)
{
    shared_ptr<Node> empty;
    EXPECT_EQ(empty.ExclusiveData(), nullptr);

    shared_ptr<Node> single(new Node);
    const Node* before = single.get();
    EXPECT_EQ(single.ExclusiveData(), before);
    EXPECT_EQ(before->refCount(), 1);
    EXPECT_EQ(Node::clones, 0);
}

// The writer gets a clone; the other holder keeps the old object, whose count drops to 1.
TEST_F(ScriptablePtr, ExclusiveDataOnSharedObjectLeavesTheOtherHolderUnchanged)
{
    shared_ptr<Node> first(new Node);
    first.ExclusiveData()->value = 7;
    shared_ptr<Node> second = first;
    const Node* old = first.get();
    ASSERT_EQ(old->refCount(), 2);

    Node* own = second.ExclusiveData();
    own->value = 8;

    EXPECT_EQ(Node::clones, 1);
    EXPECT_NE(own, old);
    EXPECT_EQ(first.get(), old);
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(second->value, 8);
    EXPECT_EQ(old->refCount(), 1);
    EXPECT_EQ(own->refCount(), 1);
}

// A clone that runs out of memory leaves the holder on the shared object.
TEST_F(ScriptablePtr, FailedCloneLeavesTheHolderAsItWas)
{
    shared_ptr<Node> first(new Node);
    shared_ptr<Node> second = first;
    Node::failClone = true;
    EXPECT_THROW(second.ExclusiveData(), std::bad_alloc);
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(first->refCount(), 2);
}

TEST_F(ScriptablePtr, CopyStartsUnreferencedWithNameAndParent)
{
    QObject parent;
    Node* source = new Node;
    source->setParent(&parent);
    source->setObjectName(QStringLiteral("Renamed"));
    shared_ptr<Node> holder(source);
    shared_ptr<Node> again = holder;
    ASSERT_EQ(source->refCount(), 2);

    Node* copy = source->Clone();
    EXPECT_EQ(copy->refCount(), 0);
    EXPECT_EQ(copy->objectName(), QStringLiteral("Renamed"));
    EXPECT_EQ(copy->parent(), &parent);
    // Document objects never rely on the parent: detach both before the parent goes.
    copy->setParent(nullptr);
    source->setParent(nullptr);
    delete copy;
}

// The last holder deletes the object, whichever typed or untyped holder that is.
TEST_F(ScriptablePtr, LastHolderDeletes)
{
    {
        shared_ptr<Derived> derived(new Derived);
        shared_ptr<Node> base = derived;
        Document::BaseScriptablePtr untyped = base;
        EXPECT_EQ(derived->refCount(), 3);
        derived.reset();
        base.reset();
        EXPECT_EQ(Node::deleted, 0);
    }
    EXPECT_EQ(Node::deleted, 1);

    shared_ptr<Node> moved(new Node);
    shared_ptr<Node> target = std::move(moved);
    EXPECT_FALSE(moved);
    EXPECT_EQ(target->refCount(), 1);
}

// A derived holder converts to a base holder; the clone keeps the most derived class.
TEST_F(ScriptablePtr, CloneThroughBaseHolderKeepsTheDerivedClass)
{
    shared_ptr<Derived> derived(new Derived);
    shared_ptr<Node> base = derived;
    Node* own = base.ExclusiveData();
    EXPECT_NE(own, derived.get());
    EXPECT_NE(dynamic_cast<Derived*>(own), nullptr);
}

TEST_F(ScriptablePtr, EmptyIsOneProcessWideNullHolder)
{
    const shared_ptr<Node>& a = shared_ptr<Node>::Empty();
    EXPECT_EQ(&a, &shared_ptr<Node>::Empty());
    EXPECT_FALSE(a);
    EXPECT_TRUE(a == nullptr);
}

// Cloning shares children and pixels: the clone's plane holds the same channel objects and tiles.
// Writing the clone's channel un-shares the channel object while its tiles stay shared, and
// writing its child clones only that child.
TEST_F(ScriptablePtr, CloningSharesChildrenAndTilesAndNeverCopiesPixels)
{
    shared_ptr<Node> original(new Node);
    Node* root = original.ExclusiveData();
    root->plane = PixelPlane(ChannelSet { ChGray }, TypeU8, SizeT<int>(130, 70));
    const unsigned char value = 200;
    root->plane.channelReadWrite(ChGray)->fillRect(RectT<int>(0, 0, 3, 3), &value);
    root->child = shared_ptr<Node>(new Node);

    const DataChannel* channel = root->plane.channelReadOnly(ChGray);
    const TileDescriptor* tile = channel->pointer_by_number(0);
    ASSERT_EQ(tile->refCount(), 1);

    shared_ptr<Node> version = original;
    Node* clone = version.ExclusiveData();
    ASSERT_NE(clone, original.get());
    EXPECT_EQ(clone->child.get(), original->child.get());
    EXPECT_EQ(original->child->refCount(), 2);
    EXPECT_EQ(clone->plane.channelReadOnly(ChGray), channel);
    EXPECT_EQ(tile->refCount(), 1);

    DataChannel* own = clone->plane.channelReadWrite(ChGray);
    EXPECT_NE(own, channel);
    EXPECT_EQ(own->pointer_by_number(0), tile);
    EXPECT_EQ(tile->refCount(), 1) << "the channels share the chunk of tile slots, not only the tile";

    clone->child.ExclusiveData()->value = 5;
    EXPECT_EQ(original->child->value, 0);
    EXPECT_EQ(Node::clones, 2);
}

} // namespace test_scriptable
