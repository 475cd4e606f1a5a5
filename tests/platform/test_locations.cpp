/*
 * Checks that a full name is cut from an account's comment field at the first comma, and that
 * reading the account's name off the application thread ends the process.
 */
#include "platform/locations.h"

#include <QtCore/QString>

#include <gtest/gtest.h>

#include <thread>

namespace test_locations {

TEST(Locations, TheFullNameIsTheFirstFieldOfTheComment)
{
    struct Case
    {
        const char* name;
        const char* gecos;
        QString expected;
    };
    const Case cases[] = {
        { "null", nullptr, QString() },
        { "empty", "", QString() },
        { "name only", "Ada Lovelace", "Ada Lovelace" },
        { "with further fields", "Ada Lovelace,Room 4,555-0100,,", "Ada Lovelace" },
        { "fields without a name", ",Room 4,,", QString() },
        { "blanks around", "  Ada Lovelace  ,x", "Ada Lovelace" },
        { "UTF-8", "J\xc3\xb6rg M\xc3\xbcller,,,", QString::fromUtf8("Jörg Müller") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Nuvra::Platform::FullNameFromGecos(c.gecos), c.expected) << c.name;
}

TEST(Locations, TheAccountsNameIsReadOnTheApplicationThreadOnly)
{
    // In this style the death test's child runs the test binary afresh instead of carrying on from
    // a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The join holds the child until the other thread has died with its message.
    EXPECT_DEATH(std::thread([] { Nuvra::Locations::getRealUserName(); }).join(), "account's name is used on a thread");
}

} // namespace test_locations
