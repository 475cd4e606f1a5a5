/*
 * Checks when SignalBlocker blocks and releases objects, by their signalsBlocked state and by the
 * signals a QSignalSpy counts. The guards live in inner scopes, so the same object can be checked
 * while guarded and again after release.
 */
#include "base/signalblocker.h"

#include <gtest/gtest.h>

#include <QtCore/QObject>
#include <QtTest/QSignalSpy>

namespace test_signalblocker {

using Nuvra::SignalBlocker;

namespace {

// Emits objectNameChanged unless its signals are blocked.
int emitted(QObject& o, QSignalSpy& spy)
{
    const qsizetype before = spy.count();
    // The name grows on each call because setObjectName emits only when the name changes.
    o.setObjectName(o.objectName() + "x");
    return int(spy.count() - before);
}

} // namespace

TEST(SignalBlocker, BlocksForItsScopeAndSkipsNull)
{
    QObject a, b;
    QSignalSpy spyA(&a, &QObject::objectNameChanged);
    QSignalSpy spyB(&b, &QObject::objectNameChanged);
    {
        SignalBlocker guard(&a);
        EXPECT_EQ(emitted(a, spyA), 0);
        EXPECT_EQ(emitted(b, spyB), 1);
    }
    EXPECT_EQ(emitted(a, spyA), 1);
    {
        SignalBlocker guard { &a, nullptr, &b };
        EXPECT_TRUE(a.signalsBlocked());
        EXPECT_TRUE(b.signalsBlocked());
    }
    EXPECT_FALSE(a.signalsBlocked());
    EXPECT_FALSE(b.signalsBlocked());
    {
        SignalBlocker none(nullptr);
        SignalBlocker empty {};
        SignalBlocker nulls { nullptr, nullptr };
    }
    EXPECT_EQ(emitted(a, spyA), 1);
}

TEST(SignalBlocker, LeavesPreviouslyBlockedObjectsBlocked)
{
    QObject a, b;
    a.blockSignals(true);
    {
        // Only b is blocked by this guard; a was blocked before, so the guard's end must leave it
        // so.
        SignalBlocker guard { &a, &b };
    }
    EXPECT_TRUE(a.signalsBlocked());
    EXPECT_FALSE(b.signalsBlocked());
}

TEST(SignalBlocker, NestedGuardsLeaveUnblockingToOutermost)
{
    QObject a;
    QSignalSpy spy(&a, &QObject::objectNameChanged);
    {
        SignalBlocker outer(&a);
        {
            // The object is listed twice and already blocked by outer, yet the end of inner must
            // not release it.
            SignalBlocker inner { &a, &a };
            EXPECT_EQ(emitted(a, spy), 0);
        }
        EXPECT_TRUE(a.signalsBlocked());
        EXPECT_EQ(emitted(a, spy), 0);
    }
    EXPECT_EQ(emitted(a, spy), 1);
}

TEST(SignalBlocker, SkipsObjectsDestroyedWhileGuarded)
{
    QObject kept;
    auto* doomed = new QObject;
    {
        SignalBlocker guard { doomed, &kept };
        // The guard outlives this object, so its end must skip it and still unblock kept.
        delete doomed;
    }
    EXPECT_FALSE(kept.signalsBlocked());
}

} // namespace test_signalblocker
