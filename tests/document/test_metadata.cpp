/*
 * Checks the metadata tree: how a section path is normalised, how lookups walk it, how values are
 * stored by name, and how copied trees share sections until one is written. Reading goes through
 * GetSection, which creates nothing. Writing goes through rwGetSection, which creates missing
 * sections and returns the holder, and then through ExclusiveData(), which clones a shared section
 * before it changes. Pointers taken earlier therefore keep addressing the old section once a copy
 * is written. CriticalCapture has to exist before the calls whose log it counts.
 */
#include "document/metadata.h"
#include "document/metadatapath.h"
#include "document/variantdataholder.h"
#include "support/criticalcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_metadata {

using namespace Nuvra::Document;
using Nuvra::Test::CriticalCapture;

using Section = shared_ptr<MetaDataSection>;

// Lists the direct children only, in stored order, so one comparison checks both which sections
// exist and how they are ordered.
std::vector<std::string> sectionNames(const MetaDataSection& section)
{
    std::vector<std::string> names;
    for (const Section& child : section.Sections())
        names.push_back(child->Name().toStdString());
    return names;
}

TEST(MetaDataPath, NormalisationDropsOuterBlanksAndSlashes)
{
    struct Case
    {
        const char* name;
        QAnyStringView path;
        QByteArray expected;
    };
    const Case cases[] = {
        { "null", static_cast<const char*>(nullptr), QByteArray() },
        { "root", "/", QByteArray() },
        { "blanks and slashes", " / /\t", QByteArray() },
        { "leading slash", "/TMP/FileHints", "TMP/FileHints" },
        { "trailing slash and blanks", "  TMP/FileHints/ ", "TMP/FileHints" },
        { "inner double slash kept", "/TMP//A/", "TMP//A" },
        { "text", QStringLiteral("/Ünïcode/"), QStringLiteral("Ünïcode").toUtf8() },
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> native = GetNativeSecName(c.path);
        ASSERT_TRUE(native.has_value()) << c.name;
        EXPECT_EQ(*native, c.expected) << c.name;
    }
}

// The longest accepted path and one character more, with extra slashes around both.
TEST(MetaDataPath, LongPathsAreRefusedNotCut)
{
    // The limit applies after trimming: this path has MaxSectionPathLength + 3 bytes, loses three
    // slashes and just fits.
    const QByteArray longest = "/" + QByteArray(MaxSectionPathLength, 'a') + "//";
    const QByteArray tooLong = "/" + QByteArray(MaxSectionPathLength + 1, 'a') + "/";
    CriticalCapture capture;
    // The fallback gives a refused path the size 1, so the comparison fails instead of reading an
    // absent value.
    EXPECT_EQ(GetNativeSecName(longest).value_or("?").size(), MaxSectionPathLength);
    EXPECT_EQ(capture.count(), 0);
    EXPECT_FALSE(GetNativeSecName(tooLong).has_value());
    EXPECT_EQ(capture.count(), 1);

    MetaData meta;
    capture.messages().clear();
    EXPECT_TRUE(meta.rwGetSection(longest));
    EXPECT_FALSE(meta.rwGetSection(tooLong));
    EXPECT_FALSE(meta.GetSection(tooLong));
    EXPECT_FALSE(meta.IsExistSection(tooLong));
    EXPECT_FALSE(meta.DeleteSection(tooLong));
    EXPECT_EQ(capture.count(), 4) << capture.all().toStdString();
    // The refused writing lookup must not leave a cut-off section beside the accepted one.
    EXPECT_EQ(meta.Root()->Sections().size(), 1u);
    EXPECT_TRUE(meta.DeleteSection(longest));
}

TEST(MetaData, RootPathsFindTheRoot)
{
    MetaData meta;
    for (QAnyStringView path : { QAnyStringView("/"), QAnyStringView(""),
             QAnyStringView(static_cast<const char*>(nullptr)), QAnyStringView(QString()) }) {
        EXPECT_EQ(meta.GetSection(path).get(), meta.Root().get());
        EXPECT_TRUE(meta.IsExistSection(path));
    }
    CriticalCapture capture;
    // The path that names the root on the tree names nothing on a section, and the root cannot be
    // deleted. Both are quiet refusals, not logged errors.
    EXPECT_FALSE(meta.Root()->GetSection("/"));
    EXPECT_FALSE(meta.DeleteSection("/"));
    EXPECT_EQ(capture.count(), 0);
}

TEST(MetaData, PathsFindSectionsWithoutRegardToCase)
{
    MetaData meta;
    const MetaDataSection* std = meta.rwGetSection("/STD").get();
    ASSERT_NE(std, nullptr);
    for (QAnyStringView path :
        { QAnyStringView("/STD/"), QAnyStringView("std"), QAnyStringView(QStringLiteral(" Std ")) })
        EXPECT_EQ(meta.GetSection(path).get(), std) << path.toString().toStdString();
    // A different case finds the existing section instead of adding a twin, and in an unshared
    // tree nothing is cloned, so the address stays.
    EXPECT_EQ(meta.rwGetSection("std").get(), std);
    EXPECT_EQ(meta.Root()->Sections().size(), 1u);
}

TEST(MetaData, WritingLookupCreatesTheWholePath)
{
    MetaData meta;
    const MetaDataSection* hints = meta.rwGetSection("/TMP/FileHints").get();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->Path(), "/TMP/FileHints");
    EXPECT_EQ(hints->Name(), "FileHints");
    // TMP was not asked for by itself; the walk to FileHints created it and linked the child into
    // it.
    const MetaDataSection* tmp = meta.GetSection("TMP").get();
    ASSERT_NE(tmp, nullptr);
    EXPECT_EQ(tmp->Path(), "/TMP");
    EXPECT_EQ(sectionNames(*tmp), std::vector<std::string> { "FileHints" });
    EXPECT_EQ(meta.GetSection("TMP/filehints").get(), hints);
}

// Each invalid path: what is logged, in order, and which sections the attempt leaves behind.
TEST(MetaData, InvalidPathsAreReportedAndGiveNothing)
{
    struct Case
    {
        const char* name;
        QAnyStringView path;
        // The inner message quotes the trimmed rest at which the walk stopped, the outer one the
        // caller's path untouched. For /X/Y//Z/ the walk takes X and Y, and the rest /Z begins
        // with an empty name.
        std::vector<std::string> log;
        std::vector<std::string> sections;
    };
    const Case cases[] = {
        { "empty name inside", "TMP//A", { "Invalid section path '/A'\n", "Invalid subsection path: 'TMP//A'\n" },
            { "TMP" } },
        { "empty name deeper", "/X/Y//Z/", { "Invalid section path '/Z'\n", "Invalid subsection path: '/X/Y//Z/'\n" },
            { "X" } },
    };
    for (const Case& c : cases) {
        MetaData meta;
        CriticalCapture capture;
        EXPECT_FALSE(meta.rwGetSection(c.path)) << c.name;
        EXPECT_EQ(capture.texts(), c.log) << c.name;
        EXPECT_EQ(sectionNames(*meta.Root()), c.sections) << c.name;

        capture.messages().clear();
        EXPECT_FALSE(meta.GetSection(c.path)) << c.name;
        EXPECT_FALSE(meta.DeleteSection(c.path)) << c.name;
        EXPECT_EQ(capture.count(), 2) << c.name;
        EXPECT_EQ(sectionNames(*meta.Root()), c.sections) << c.name;
    }

    // On a section, the root path is no subsection.
    MetaData meta;
    CriticalCapture capture;
    EXPECT_FALSE(meta.Root().get()->GetSection("/"));
    EXPECT_EQ(capture.count(), 0);
    // Unlike the reading lookup above, which stays quiet, the writing one reports a path that
    // trims to nothing.
    EXPECT_FALSE(meta.rwGetSection("TMP").ExclusiveData()->rwGetSection("//"));
    EXPECT_EQ(capture.texts(), std::vector<std::string> { "Invalid subsection path: '//'\n" });
}

// A failed writing lookup hands out a private empty slot: storing into it changes nothing else.
TEST(MetaData, FailedWritingSlotIsPrivate)
{
    MetaData meta;
    CriticalCapture capture;
    Section& slot = meta.rwGetSection("A//B");
    // If the slot were the shared Empty() holder, this store would turn a failed lookup elsewhere
    // into the junk section.
    slot = Section(new MetaDataSection("/junk"));
    EXPECT_FALSE(Section::Empty());
    EXPECT_FALSE(meta.rwGetSection("C//D"));
    EXPECT_FALSE(meta.GetSection("A/B"));
}

TEST(MetaDataSection, ValuesByNameWithoutRegardToCase)
{
    MetaData meta;
    MetaDataSection* std = meta.rwGetSection("/STD").ExclusiveData();
    // The result tells whether the name was already there: false when Width is added, true when
    // WIDTH overwrites it. The first spelling stays.
    EXPECT_FALSE(std->SetValue("Width", 10));
    EXPECT_TRUE(std->SetValue(QStringLiteral("WIDTH"), 20));
    ASSERT_EQ(std->Values().size(), 1u);
    EXPECT_EQ(std->Values()[0].name, "Width");
    EXPECT_EQ(std->GetValue("width").toInt(), 20);
    EXPECT_TRUE(std->IsExistValue("wIdTh"));
    EXPECT_FALSE(std->IsExistValue("Height"));
    EXPECT_FALSE(std->GetValue("Height").isValid());
    EXPECT_EQ(std->rwGetValue("Height"), nullptr);

    QVariant* width = std->rwGetValue("Width");
    ASSERT_NE(width, nullptr);
    *width = 30;
    EXPECT_EQ(std->GetValue("Width").toInt(), 30);

    std->SetValue("Height", 5);
    EXPECT_EQ(std->Values()[1].name, "Height");

    // Removing keeps the order of the others; a copy made before keeps its own.
    std->SetValue("Depth", 8);
    // The copy shares the sections, so the removal below must clone. From then on std addresses
    // the section kept by before, which is why the changed one is looked up again.
    const MetaData before(meta);
    EXPECT_TRUE(meta.rwGetSection("/STD").ExclusiveData()->RemoveValue("HEIGHT"));
    EXPECT_FALSE(meta.rwGetSection("/STD").ExclusiveData()->RemoveValue("Height"));
    const MetaDataSection& after = *meta.GetSection("/STD");
    ASSERT_EQ(after.Values().size(), 2u);
    EXPECT_EQ(after.Values()[0].name, "Width");
    EXPECT_EQ(after.Values()[1].name, "Depth");
    EXPECT_TRUE(before.GetSection("/STD")->IsExistValue("Height"));
}

TEST(MetaDataSection, SettingAValueResetsItsCache)
{
    MetaData meta;
    MetaDataSection* section = meta.rwGetSection("/S").ExclusiveData();
    section->SetValue("v", 1);
    const_cast<MetaDataSection::Entry&>(section->Values()[0]).cache = QStringLiteral("derived");
    Section copy(section->Clone());
    EXPECT_EQ(copy->Values()[0].cache.toString(), QStringLiteral("derived"));
    // The new value must drop what was derived from the old one; otherwise the cache would still
    // describe 1 while the value is 2.
    section->SetValue("V", 2);
    EXPECT_FALSE(section->Values()[0].cache.isValid());
}

TEST(MetaData, DeleteRemovesTheSubtreeAndKeepsTheOrder)
{
    MetaData meta;
    for (const char* path : { "/A", "/B/Inner", "/C" })
        meta.rwGetSection(path);
    EXPECT_FALSE(meta.DeleteSection("/Missing"));
    EXPECT_FALSE(meta.DeleteSection("/B/Missing"));
    // Inner goes with its parent, and A and C close up without changing places.
    EXPECT_TRUE(meta.DeleteSection("b"));
    EXPECT_EQ(sectionNames(*meta.Root()), (std::vector<std::string> { "A", "C" }));
    EXPECT_FALSE(meta.IsExistSection("/B/Inner"));
}

TEST(MetaData, FindByValueNameDepthFirst)
{
    MetaData meta;
    meta.rwGetSection("/TMP").ExclusiveData()->SetValue("Other", 1);
    meta.rwGetSection("/TMP/FileHints").ExclusiveData()->SetValue("FileFormat", QStringLiteral("JPEG"));
    meta.rwGetSection("/TMP/Later").ExclusiveData()->SetValue("fileformat", 2);
    // The root is searched too. Its path comes back as an empty string and ahead of its children.
    meta.rwGetSection("/").ExclusiveData()->SetValue("FileFormat", 3);

    std::vector<QString> paths { QStringLiteral("stale") };
    meta.FindByValueName("FileFormat", paths, true);
    // TMP itself is passed over, as it holds only Other, but its children are still searched. The
    // stale entry is gone: results replace the list.
    EXPECT_EQ(
        paths, (std::vector<QString> { QString(), QStringLiteral("/TMP/FileHints"), QStringLiteral("/TMP/Later") }));

    MetaData fresh;
    fresh.rwGetSection("/TMP/FileHints").ExclusiveData()->SetValue("FileFormat", 1);
    fresh.rwGetSection("/TMP/Later").ExclusiveData()->SetValue("FileFormat", 2);
    // With false the search stops at the first hit, so Later is not listed although it matches.
    fresh.FindByValueName("FileFormat", paths, false);
    EXPECT_EQ(paths, std::vector<QString> { QStringLiteral("/TMP/FileHints") });
    fresh.FindByValueName("", paths, true);
    EXPECT_TRUE(paths.empty());
}

// A copied tree shares everything; a write through the copy clones the root and the written
// path only, and the first tree still sees its own values.
TEST(MetaData, WritingACopyClonesOnlyTheWrittenPath)
{
    shared_ptr<MetaData> first(new MetaData);
    first.ExclusiveData()->rwGetSection("/STD").ExclusiveData()->SetValue("XResolution", 72);
    first.ExclusiveData()->rwGetSection("/TMP/FileHints");
    // Raw pointers remember the addresses without adding to the reference counts checked below.
    const MetaDataSection* std = first->GetSection("/STD").get();
    const MetaDataSection* tmp = first->GetSection("/TMP").get();

    shared_ptr<MetaData> second = first;
    MetaData* copy = second.ExclusiveData();
    EXPECT_EQ(copy->Root().get(), first->Root().get());

    copy->rwGetSection("/STD").ExclusiveData()->SetValue("XResolution", 300);

    EXPECT_NE(copy->Root().get(), first->Root().get());
    EXPECT_NE(copy->GetSection("/STD").get(), std);
    EXPECT_EQ(copy->GetSection("/TMP").get(), tmp);
    // One reference from the list of each root: cloning the root copied the holder, not the
    // section.
    EXPECT_EQ(tmp->refCount(), 2);
    EXPECT_EQ(first->GetSection("/STD").get(), std);
    EXPECT_EQ(std->GetValue("XResolution").toInt(), 72);
    EXPECT_EQ(copy->GetSection("/STD")->GetValue("XResolution").toInt(), 300);

    // Two levels down: the intermediate section is cloned too.
    copy->rwGetSection("/TMP/FileHints").ExclusiveData()->SetValue("FileFormat", 1);
    EXPECT_FALSE(first->GetSection("/TMP/FileHints")->IsExistValue("FileFormat"));
    EXPECT_NE(copy->GetSection("/TMP").get(), tmp);
    // The copy's root now holds its own TMP, so only the first tree's reference is left.
    EXPECT_EQ(tmp->refCount(), 1);

    // Deleting in the copy clones the path down to the parent and leaves the first tree whole.
    EXPECT_TRUE(copy->DeleteSection("/TMP/FileHints"));
    EXPECT_TRUE(first->IsExistSection("/TMP/FileHints"));
    EXPECT_FALSE(copy->IsExistSection("/TMP/FileHints"));
}

class Params : public VariantDataHolder
{
public:
    int amount = 0;
    // The copy is made through this virtual function, so a holder typed on the base class still
    // gets a Params with its amount.
    Params* Clone() const override { return new Params(*this); }
};

// A parameter holder stored as a value is shared by the variant copies; making it exclusive
// copies the whole derived holder.
TEST(MetaDataSection, HoldsSharedParameterHolders)
{
    registerVariantDataHolderMetaType();
    EXPECT_TRUE(QMetaType::fromName("Nuvra::Document::VariantDataHolder::ptr_t").isValid());

    auto* params = new Params;
    params->amount = 4;
    MetaData meta;
    MetaDataSection* section = meta.rwGetSection("/TMP/FILTER_Blur").ExclusiveData();
    // The section's value takes ownership here; params stays usable afterwards because that value
    // keeps the object alive.
    section->SetValue("Lens", QVariant::fromValue(VariantDataHolder::ptr_t(params)));

    QVariant copy = section->GetValue("Lens");
    auto holder = copy.value<VariantDataHolder::ptr_t>();
    EXPECT_EQ(holder.data(), params);
    // The section's value and this holder; variant copies share the stored holder.
    EXPECT_EQ(params->refCount(), 2);

    // Two references force a clone. The cast is valid because Clone() returns a Params, and the
    // section's object is left with a count of 1.
    auto* own = static_cast<Params*>(holder.exclusiveData());
    EXPECT_NE(own, params);
    own->amount = 9;
    EXPECT_EQ(params->amount, 4);
    EXPECT_EQ(params->refCount(), 1);
}

} // namespace test_metadata
