#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <thread>

namespace test_clipboard {

// This program runs a core application object; the clipboard's behaviour is tested where a GUI
// application runs (the document tests).
TEST(Clipboard, NeedsTheGuiApplicationAndItsThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Nuvra::NuvraClipboard(), "needs the GUI application object");
    EXPECT_DEATH(std::thread([] { Nuvra::NuvraClipboard(); }).join(), "clipboard is used on a thread other");
}

} // namespace test_clipboard
