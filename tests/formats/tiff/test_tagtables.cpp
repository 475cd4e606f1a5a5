/*
 * Walks four static tag tables row by row and compares them with the lookup functions that name a
 * tag by its id. The tests share `tables`, so a table entered there gets the name, uniqueness,
 * mask and date-length checks without further code.
 */
#include "formats/tiff/tagnames.h"
#include "formats/tiff/tagtables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace test_tagtables {

using namespace Nuvra::Document::FileFormat;

struct Table
{
    const char* name;
    const TAG* rows;
    unsigned count;
    bool gps;
};

// The last field picks the lookup: GPS ids are numbered separately from the other tags, so
// `GpsTagName` has to resolve them.
const Table tables[] = {
    { "IFDtags", IFDtags, IFDtagsCount, false },
    { "EXIFtags", EXIFtags, EXIFtagsCount, false },
    { "InteroperabilityIFDtags", InteroperabilityIFDtags, InteroperabilityIFDtagsCount, false },
    { "GPStags", GPStags, GPStagsCount, true },
};

// Metadata read from a file is written back under the same tag only when the writer's names are
// the reader's names.
TEST(TagTables, NamesAreTheDescribersNames)
{
    for (const Table& table : tables) {
        for (unsigned i = 0; i < table.count; ++i) {
            const TAG& row = table.rows[i];
            const char* described = table.gps ? GpsTagName(row.id) : TiffTagName(row.id);
            // Stops the test at an id without a name, before the null pointer is turned into a
            // byte array and compared.
            ASSERT_NE(described, nullptr) << table.name << " " << row.id;
            EXPECT_EQ(row.name, QByteArray(described)) << table.name << " " << row.id;
        }
    }
}

TEST(TagTables, IdsAndNamesAreUniqueAndMasksKnown)
{
    const std::set<std::uint32_t> masks
        = { MaskByte, MaskAscii, MaskShort, MaskByteOrShort, MaskLong, MaskShortOrLong, MaskRational, MaskSByte,
              MaskUndefined, MaskSShort, MaskSLong, MaskSRational, MaskFloat, MaskDouble, MaskIfd, MaskDateTime };
    // Names must differ across the tables, while `ids` starts afresh for each one because the same
    // number may mean different tags in different directories.
    std::set<QByteArray> allNames;
    for (const Table& table : tables) {
        std::set<unsigned> ids;
        for (unsigned i = 0; i < table.count; ++i) {
            const TAG& row = table.rows[i];
            EXPECT_TRUE(ids.insert(row.id).second) << table.name << " repeats " << row.id;
            EXPECT_TRUE(allNames.insert(row.name).second) << table.name << " repeats " << row.name.constData();
            EXPECT_TRUE(masks.count(row.typeMask)) << table.name << " " << row.name.constData();
            if (row.typeMask == MaskDateTime) {
                // "YYYY:MM:DD HH:MM:SS" has 19 characters, and the closing NUL makes 20.
                EXPECT_EQ(row.length, 20u) << row.name.constData();
            }
        }
    }
}

} // namespace test_tagtables
