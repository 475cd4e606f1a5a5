/*
 * Hands small in-memory files to a test format and checks the document that LoadData appends to
 * the snapshot list: its size, channel type, layer name, mask and combiner. Bytes of no known
 * format must give false, an error text and an unchanged list. The last test drives ProgressHelper
 * with and without a ProgressData behind it, where a cancellation comes out of NextStep as an
 * exception.
 */
#include "formats/fileformatbase.h"

#include "datastorage/tiles/datachannel.h"
#include "document/documentdata.h"
#include "document/layers/rasterlayer.h"
#include "support/testformats.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace test_loaddata {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::TestFormat;

// Test A with a layer mask of one value.
class MaskedFormat : public TestFormat
{
public:
    MaskedFormat()
        : TestFormat(Nuvra::Test::testFormatA())
    {
    }
    bool LoadMask(QIODevice*, Nuvra::SharedPtr<DataChannel>& mask) const override
    {
        // The mask arrives with its rectangle already set, so it only has to be filled. After the
        // true answer the layer is expected to carry ChMask.
        const unsigned char value = 7;
        mask.exclusiveData()->fillRect(mask->rect(), &value);
        return true;
    }
};

TEST(LoadData, OneLayerDocumentFromThePlane)
{
    const TestFormat plain(Nuvra::Test::testFormatA());
    const MaskedFormat masked;
    const std::vector<unsigned char> opaque(2 * 2 * 4, 255);
    const std::vector<unsigned char> seeThrough(2 * 2 * 4, 128);
    const std::vector<unsigned char> rgb(2 * 2 * 3, 9);
    struct Case
    {
        const char* name;
        // Held by reference, so plain and masked have to outlive the table.
        const TestFormat& format;
        QByteArray file;
        const char* layerName;
        bool mask;
    };
    // Background is expected only where alpha is 255 throughout; a file without alpha becomes
    // Layer 1, just as a transparent one does.
    const Case cases[] = {
        { "uniformly opaque alpha", plain, plain.file(2, 2, 4, opaque), "Background", false },
        { "transparent", plain, plain.file(2, 2, 4, seeThrough), "Layer 1", false },
        { "no alpha", plain, plain.file(2, 2, 3, rgb), "Layer 1", false },
        { "with a mask", masked, masked.file(2, 2, 4, opaque), "Background", true },
    };
    for (const Case& c : cases) {
        // QBuffer needs a writable array that outlives it, and the table is const, hence the copy.
        QByteArray bytes = c.file;
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        snapshots_t snapshots;
        ASSERT_TRUE(c.format.LoadData(&device, snapshots, nullptr)) << c.name;
        // Stops here on a wrong count, because element 0 is read next.
        ASSERT_EQ(snapshots.snapshots.size(), 1u) << c.name;
        EXPECT_EQ(snapshots.active, -1) << c.name;
        const DocumentData& document = *snapshots.snapshots[0].document;
        EXPECT_EQ(document.GetSize(), (SizeT<int>(2, 2))) << c.name;
        EXPECT_EQ(document.GetChannelType(), TypeU8) << c.name;
        ASSERT_EQ(document.GetActiveLayers().ids.size(), 1u) << c.name;
        const shared_ptr<Layer> layer = document.Get<Layer>(document.GetActiveLayers().ids[0]);
        ASSERT_TRUE(layer.get()) << c.name;
        EXPECT_EQ(layer->Name(), QString::fromLatin1(c.layerName)) << c.name;
        EXPECT_EQ(layer->BlendChannels().hasChannel(ChMask), c.mask) << c.name;
        EXPECT_EQ(layer->Mask().data() != nullptr, c.mask) << c.name;
        EXPECT_TRUE(layer->Combiner().get()) << c.name;
    }
}

TEST(LoadData, FailureAppendsNothing)
{
    const TestFormat format(Nuvra::Test::testFormatA());
    // These bytes have to be rejected before anything is appended.
    QByteArray bytes("not a test file");
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    snapshots_t snapshots;
    EXPECT_FALSE(format.LoadData(&device, snapshots, nullptr));
    EXPECT_TRUE(snapshots.snapshots.empty());
    EXPECT_EQ(format.LastError(), Translate(BadFileFormatText));
}

TEST(ProgressHelper, StepsAndCancellation)
{
    // A null progress is allowed: every call on the helper then has to be harmless.
    ProgressHelper none(nullptr);
    EXPECT_NO_THROW(none.NextStep());
    none.setEstimate(3);
    none.setComplexity(0.5);

    ProgressData progress;
    ProgressHelper steps(&progress);
    steps.setEstimate(4);
    steps.NextStep();
    EXPECT_EQ(progress.done(), 1);
    progress.setCanceled();
    // Caught by hand rather than with a throw macro, so that the message can be compared too.
    try {
        steps.NextStep();
        ADD_FAILURE() << "a cancelled job goes on";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.message(), Translate(CanceledText));
    }
    // The cancelled step is not counted: done stays at the 1 reached before it.
    EXPECT_EQ(progress.done(), 1);
}

} // namespace test_loaddata
