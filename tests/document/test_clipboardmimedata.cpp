#include "document/clipboardmimedata.h"
#include "platform/clipboard.h"

#include "support/guiapplication.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

namespace test_clipboardmimedata {

using Nuvra::NuvraClipboard;
using Nuvra::TMacPasteboard;
using Nuvra::Document::ClipboardMimeData;
using Nuvra::Document::WorkSpace;

class Clipboard : public ::testing::Test
{
protected:
    void SetUp() override { Nuvra::Test::ensureGuiApplication(); }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }
};

// A workspace finds its own data object on the clipboard while the program owns it, and
// detaches itself from it.
TEST_F(Clipboard, GivesTheProgramsOwnDataObjectWhileItOwnsTheClipboard)
{
    TMacPasteboard* clipboard = NuvraClipboard();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(clipboard, NuvraClipboard());
    EXPECT_EQ(clipboard->parent(), QCoreApplication::instance());

    auto* source = reinterpret_cast<WorkSpace*>(this); // only compared, never used
    auto* ours = new ClipboardMimeData(source);
    ours->setText("copied");
    QGuiApplication::clipboard()->setMimeData(ours);

    auto* found = qobject_cast<ClipboardMimeData*>(clipboard->mimeData(TMacPasteboard::Clipboard));
    ASSERT_EQ(found, ours);
    EXPECT_EQ(found->workSpace(), source);
    found->setWorkSpace(nullptr);
    EXPECT_EQ(ours->workSpace(), nullptr);
    EXPECT_EQ(clipboard->mimeData(TMacPasteboard::Selection), nullptr);
    EXPECT_EQ(clipboard->mimeData(TMacPasteboard::Mode(7)), nullptr);

    // Another owner's data is no longer ours.
    auto* other = new QMimeData;
    QGuiApplication::clipboard()->setMimeData(other);
    EXPECT_EQ(qobject_cast<ClipboardMimeData*>(clipboard->mimeData(TMacPasteboard::Clipboard)), nullptr);
}

} // namespace test_clipboardmimedata
