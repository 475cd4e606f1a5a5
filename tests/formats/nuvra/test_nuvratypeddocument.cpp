// A document of every typed layer kind, with effects, saved and loaded through the format object:
// the kinds, their content and the composite come back.

#include "nuvradocuments.h"

#include "document/adjustments/adjustmentcurves.h"
#include "document/adjustments/adjustmentinvert.h"
#include "document/effects/baseemboss.h"
#include "document/effects/dropshadow.h"
#include "document/layers/adjustlayer.h"
#include "document/layers/artisticlayer.h"
#include "document/layers/shapes/shapes.h"
#include "document/layers/shapeslayer.h"
#include "document/layers/textlayer.h"
#include "platform/tsanannotate.h"
#include "support/isolatedhome.h"

#include <QtCore/QThread>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextOption>

#include <gtest/gtest.h>

#include <memory>

namespace test_nuvratypeddocument {

using namespace Nuvra;
using namespace Nuvra::Test;
using namespace Nuvra::Test::NuvraDocuments;

class NuvraTypedDocument : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The text layers hold QTextDocument objects
    // whose fonts and layouts need a QGuiApplication, so it has to exist before a document is
    // built.
    static void SetUpTestSuite() { Nuvra::Test::ensureIsolatedGuiApplication(); }
};

TEST_F(NuvraTypedDocument, EveryKindComesBackWithItsContentAndComposite)
{
    shared_ptr<DocumentData> version
        = emptyDocument(SizeT<int>(96, 64), TypeU8, ChannelSet::standardChannels(CsRGB, true));
    // The layers are added through this reference before version is copied into the snapshot list
    // below, so the snapshot that is saved holds the finished document.
    DocumentData& doc = *version.ExclusiveData();
    add(doc, raster(doc, { "Base", { 0, 0 }, { 96, 64 }, 1, LayerCombiner::Normal, 1.0f }), 0);
    add(doc, textLayer(doc), 0);
    add(doc, shapesLayer(doc), 0);
    shared_ptr<Adjustment> curves(new Adjustment_Curves);
    // The ends of the curve lie at 0.2 and 0.8 instead of 0 and 1, so the parameter comparison
    // further down works on values that differ from an identity curve.
    CurvesParam p;
    p.points = { { 0.0f, 0.2f }, { 1.0f, 0.8f } };
    // The cast holds because curves was created as an Adjustment_Curves just above. The shared
    // pointer itself knows only the base type, which has no params to set here.
    static_cast<Adjustment_Curves*>(curves.ExclusiveData())->params[ChNone] = p;
    add(doc, adjustLayer(doc, curves), 0);
    add(doc, adjustLayer(doc, shared_ptr<Adjustment>(new Adjustment_Invert)), 0);
    add(doc, artisticLayer(doc), 0);

    snapshots_t saved;
    saved.snapshots.push_back({ version, QStringLiteral("Typed") });
    const QByteArray bytes = save(saved, composite(version));
    snapshots_t loaded;
    // QBuffer takes a pointer to a mutable array, so it gets a copy of the const bytes. The copy
    // has to outlive the buffer.
    QByteArray data = bytes;
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    const FileFormatNuvra format;
    ASSERT_TRUE(format.LoadData(&device, loaded, nullptr)) << format.LastError().toStdString();
    ASSERT_EQ(loaded.snapshots.size(), 1u);
    expectSameDocument(saved.snapshots[0], loaded.snapshots[0]);

    const auto& before = version->GetRoot()->Children();
    const auto& after = loaded.snapshots[0].document->GetRoot()->Children();
    // The loop indexes both lists by the position in before. A shorter loaded list would be read
    // past its end, so a difference in size stops the test here; the effect lists are treated the
    // same way.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Adds the layer's index to the failure messages below, which otherwise don't tell which
        // of the layers differs.
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i]->LayerType(), before[i]->LayerType());
        EXPECT_EQ(after[i]->Name(), before[i]->Name());
        ASSERT_EQ(after[i]->Effects().size(), before[i]->Effects().size());
        for (std::size_t e = 0; e < before[i]->Effects().size(); ++e)
            EXPECT_TRUE(after[i]->Effects()[e]->IsEqualParameters(before[i]->Effects()[e].get()));
        if (before[i]->LayerType() == eAdjustLayer) {
            const auto& a = static_cast<const AdjustLayer&>(*before[i]).GetAdjustment();
            const auto& b = static_cast<const AdjustLayer&>(*after[i]).GetAdjustment();
            ASSERT_TRUE(b);
            EXPECT_TRUE(b->IsEqualParameters(a.get()));
        }
        if (before[i]->LayerType() == eTextLayer) {
            const TextLayerData& a = *static_cast<const TextLayer&>(*before[i]).DataHolder();
            const TextLayerData& b = *static_cast<const TextLayer&>(*after[i]).DataHolder();
            EXPECT_EQ(b.document->toPlainText(), a.document->toPlainText());
            // A size with half a point shows whether fractions survive: kept as a whole number,
            // 10.5 would come back as 10 or 11.
            EXPECT_EQ(b.document->defaultFont().pointSizeF(), 10.5);
            EXPECT_EQ(after[i]->Offset(), before[i]->Offset());
        }
        if (before[i]->LayerType() == eShapesLayer) {
            const ShapesLayerData& a = *static_cast<const ShapesLayer&>(*before[i]).DataHolder();
            const ShapesLayerData& b = *static_cast<const ShapesLayer&>(*after[i]).DataHolder();
            EXPECT_TRUE(a.params == b.params);
            // The size is asserted first because the next line reads element 0.
            ASSERT_EQ(b.shapes->shapes.size(), 1u);
            EXPECT_EQ(b.shapes->shapes[0]->Elements().size(), 4u);
        }
    }
    // Both composites are rendered anew from the layers, so the one stored in the file can't hide
    // a layer that came back wrong. The comparison sits in EXPECT_TRUE, so a failure prints one
    // word instead of the samples of 96 x 64 pixels.
    EXPECT_TRUE(planeValues(composite(version)) == planeValues(composite(loaded.snapshots[0].document))) << "composite";
}

// The documents of text layers read on a load thread belong to the GUI thread when the load hands
// them over: editing them there raises no warning.
TEST_F(NuvraTypedDocument, TextReadOnALoadThreadIsEditedOnTheGuiThread)
{
    shared_ptr<DocumentData> version
        = emptyDocument(SizeT<int>(96, 64), TypeU8, ChannelSet::standardChannels(CsRGB, true));
    DocumentData& doc = *version.ExclusiveData();
    add(doc, textLayer(doc), 0);
    add(doc, textLayer(doc, SizeT<int>(60, 40)), 0);
    snapshots_t saved;
    // Both snapshots hold the same version with its two text layers, so the loop below must meet 2
    // x 2 = 4 texts.
    saved.snapshots.push_back({ version, QString() });
    saved.snapshots.push_back({ version, QStringLiteral("Again") });
    const QByteArray bytes = save(saved, composite(version));
    snapshots_t loaded;
    QString loadError;
    // The lambda captures bytes, loaded and loadError by reference. They are declared before the
    // thread object and therefore outlive it. A failed load is carried out in loadError, because
    // an ASSERT inside the lambda would leave only the lambda and not the test.
    std::unique_ptr<QThread> reader(QThread::create([&] {
        QByteArray data = bytes;
        QBuffer device(&data);
        device.open(QIODevice::ReadOnly);
        const FileFormatNuvra format;
        if (!format.LoadData(&device, loaded, nullptr))
            loadError = format.LastError();
        // Qt's join is invisible to the thread sanitizer.
        NUVRA_TSAN_RELEASE(&loaded);
    }));
    reader->start();
    // The results belong to the reader thread until it has ended, so nothing is read from loaded
    // before this wait succeeds.
    ASSERT_TRUE(reader->wait(60000));
    // Pairs with the release on the same address at the end of the thread: it tells the sanitizer
    // that the thread's writes come before the reads below.
    NUVRA_TSAN_ACQUIRE(&loaded);
    reader.reset();
    ASSERT_TRUE(loadError.isEmpty()) << loadError.toStdString();
    ASSERT_EQ(loaded.snapshots.size(), 2u);
    // The message handler is a plain function pointer, so its lambda can't capture and reaches the
    // list only because it is static. Being static, the list also survives a repeated run of the
    // test and is cleared first.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
              // Debug and info messages are dropped; warnings and anything more severe are
              // collected.
              if (type != QtDebugMsg && type != QtInfoMsg)
                  warnings << m;
          });
    int texts = 0;
    for (const SnapshotInfo& snapshot : loaded.snapshots) {
        for (const shared_ptr<Layer>& layer : snapshot.document->GetRoot()->Children()) {
            ASSERT_EQ(layer->LayerType(), eTextLayer);
            QTextDocument* d = static_cast<const TextLayer&>(*layer).DataHolder()->document;
            EXPECT_EQ(d->thread(), QThread::currentThread());
            // The layout is a QObject with a thread of its own, so it is checked beside its
            // document.
            EXPECT_EQ(d->documentLayout()->thread(), QThread::currentThread());
            QTextCursor cursor(d);
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QStringLiteral(" edited"));
            EXPECT_TRUE(d->toPlainText().endsWith(" edited"));
            d->documentLayout()->documentSize();
            ++texts;
        }
    }
    // Delivers the events that the edits posted while the handler is still installed, so warnings
    // raised by them are collected too.
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    // Without the count, a load that returned no layers would skip the loops and pass.
    EXPECT_EQ(texts, 4);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

} // namespace test_nuvratypeddocument
