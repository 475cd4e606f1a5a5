// What a back buffer of a given age lacks of the view's picture.

#include "gpu/bufferdamage.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_bufferdamage {

using Nuvra::GPU::BufferDamage;

// Checks which region must be redrawn before a buffer of a given age can show the current picture.
// Age n needs the current damage plus the n - 1 presents before it, so age 3 needs two remembered
// presents. Where the history is too short, the whole view is expected.
TEST(BufferDamage, ABufferLacksThePresentsSinceItWasShown)
{
    const QRect whole(0, 0, 640, 480);
    const QRegion a(10, 10, 20, 8), b(100, 50, 8, 40), c(300, 300, 40, 8), now(500, 400, 16, 16);
    const struct
    {
        const char* name;
        std::vector<QRegion> before; // presented, oldest first
        int age;
        QRegion lacking;
    } cases[] = {
        { "age 0 is unknown contents", { a, b, c }, 0, QRegion(whole) },
        { "the buffer just swapped lacks only this present", { a, b, c }, 1, now },
        { "age 2 lacks the present before too", { a, b, c }, 2, now + c },
        { "age 3 lacks the two before", { a, b, c }, 3, now + c + b },
        { "older than the presents remembered", { a, b }, 4, QRegion(whole) },
        { "a new surface remembers none", {}, 2, QRegion(whole) },
        { "past the history's limit the oldest are forgotten", { a, b, c, a, b, c }, BufferDamage::MaxHistory + 2,
            QRegion(whole) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BufferDamage damage;
        for (const QRegion& r : c.before)
            damage.presented(r);
        // The current damage is passed in rather than recorded first, so the history holds earlier
        // presents only.
        EXPECT_EQ(damage.repair(c.age, now, whole), c.lacking);
    }
    BufferDamage damage;
    damage.presented(a);
    damage.clear();
    EXPECT_EQ(damage.repair(2, now, whole), QRegion(whole)) << "cleared: the buffers' contents are unknown";
    // Age 1 needs no history, so it works even after clear; 600 + 100 is cut at 640 and 470 + 100
    // at 480.
    EXPECT_EQ(damage.repair(1, QRegion(600, 470, 100, 100), whole), QRegion(600, 470, 40, 10)) << "within whole";
}

} // namespace test_bufferdamage
