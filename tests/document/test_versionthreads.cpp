#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace test_versionthreads {

using namespace Nuvra::Document;

// Readers take their own references to the current version and read its metadata and layers
// while the writing thread makes a new version from it each round. A reader holds a reference, so
// the writer always clones what it reads; every reader sees its version's values unchanged.
TEST(VersionThreads, ReadersKeepTheirVersionWhileTheWriterMakesTheNext)
{
    shared_ptr<DocumentData> current(new DocumentData);
    {
        DocumentData* doc = current.ExclusiveData();
        doc->SetMetaData(shared_ptr<MetaData>(new MetaData));
        doc->MetaData_rwGetSection("/STD").ExclusiveData()->SetValue("Round", 0);
        shared_ptr<Layer> layer(new RasterLayer);
        layer.ExclusiveData()->SetName(QStringLiteral("0"));
        doc->internalAddLayer(layer, 0, 0, eInsertBefore);
    }

    constexpr int Rounds = 300;
    std::atomic<bool> done { false };
    std::atomic<int> mismatches { 0 };
    std::mutex slot; // guards `current` itself, as the job hand-over does
    auto reader = [&] {
        while (!done.load()) {
            shared_ptr<DocumentData> mine;
            {
                std::lock_guard lock(slot);
                mine = current;
            }
            const int round = mine->MetaData_GetSection("/STD")->GetValue("Round").toInt();
            for (int k = 0; k < 20; ++k) {
                if (mine->MetaData_GetSection("/STD")->GetValue("Round").toInt() != round
                    || mine->GetLayer(1)->Name() != QString::number(round))
                    ++mismatches;
            }
        }
    };
    std::vector<std::thread> readers;
    for (int k = 0; k < 3; ++k)
        readers.emplace_back(reader);

    for (int round = 1; round <= Rounds; ++round) {
        shared_ptr<DocumentData> next;
        {
            std::lock_guard lock(slot);
            next = current;
        }
        DocumentData* doc = next.ExclusiveData();
        doc->MetaData_rwGetSection("/STD").ExclusiveData()->SetValue("Round", round);
        doc->rwRoot().ExclusiveData()->rwGetChild(1).ExclusiveData()->SetName(QString::number(round));
        {
            std::lock_guard lock(slot);
            current = next;
        }
    }
    done.store(true);
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(current->GetLayer(1)->Name(), QString::number(Rounds));
}

} // namespace test_versionthreads
