// The frame band and the background of a placed picture, in its image-pixel coordinates.

#include "print/printplacementtool.h"

#include "support/isolatedhome.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test_framedecoration {

using namespace Nuvra;
using Nuvra::Detail::DPoint;
using Nuvra::Detail::DRect;
using Tool = DataView::PrintPlacementTool;

// Searches linearly and returns the first shape with this id, or null when there is none. The
// pointer is borrowed: the decoration owns the shape, so it must not be used after the decoration
// is gone.
const GPU::cDecoShape* shape(const GPU::Decoration& d, int id)
{
    for (const auto& s : d.shapes())
        if (s->id() == id)
            return s.get();
    return nullptr;
}

TEST(FrameDecoration, BandAndBackgroundTable)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Case
    {
        const char* name;
        tPrintParams::printMode layout;
        bool frame;
        double frameWidth;
        QColor background;
        DPoint pixelsPerInch;
        bool bandShown;
        bool backgroundShown;
    };
    const QColor cream(250, 240, 200);
    // The band needs both the frame switched on and a width above 0, in either layout. The
    // background needs a poster and a colour other than white, so the cream page expects none.
    const Case cases[] = {
        { "framed copy", tPrintParams::Page, true, 0.25, Qt::white, { 40, 40 }, true, false },
        { "framed, each axis its own", tPrintParams::Page, true, 0.25, Qt::white, { 80, 20 }, true, false },
        { "frame off", tPrintParams::Page, false, 0.25, Qt::white, { 40, 40 }, false, false },
        { "frame of width 0", tPrintParams::Poster, true, 0.0, Qt::white, { 40, 40 }, false, false },
        { "coloured page: the page overlay shows it", tPrintParams::Page, false, 0.25, cream, { 40, 40 }, false,
            false },
        { "coloured poster", tPrintParams::Poster, true, 0.25, cream, { 40, 40 }, true, true },
        { "white poster", tPrintParams::Poster, false, 0.25, Qt::white, { 40, 40 }, false, false },
    };
    const int w = 120, h = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataStorage::DataPyramid empty;
        Tool::DecorationSetItem item;
        // Init creates the shapes once for each fresh item. UpdateFrameForDecoration then shows or
        // hides them, which is why the loop below demands that a shape exists even where it must
        // be invisible.
        item.Init(empty);
        tPrintParams p;
        p.layout = c.layout;
        p.frame = c.frame;
        p.frameWidth = c.frameWidth;
        p.frameColor = QColor(20, 40, 160);
        p.background = c.background;
        DataView::UpdateFrameForDecoration(item.picture, p, c.pixelsPerInch, { w, h });
        DRect band;
        for (int id = Tool::ShapeFrameFirst; id <= Tool::ShapeFrameLast; ++id) {
            const GPU::cDecoShape* s = shape(item.picture, id);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->visible(), c.bandShown) << id;
            if (s->visible()) {
                EXPECT_EQ(s->lineColor(), p.frameColor);
                const DRect r = s->LocalBounds();
                // No band overlaps the picture.
                EXPECT_TRUE((r & DRect(0, 0, w, h)).isEmpty()) << id;
                // The union of the bands is compared with the whole outer rectangle afterwards, so
                // a missing or misplaced side shows up there even if its own checks pass.
                band |= r;
            }
        }
        if (c.bandShown) {
            // The frame width is in inches and the band in picture pixels, so each axis is scaled
            // by its own resolution. At 80 x 20 pixels an inch a 0.25 inch frame is 20 pixels wide
            // and 5 high, and the outer rectangle runs from (-20, -5) to (140, 85).
            const double fx = c.pixelsPerInch.x * c.frameWidth, fy = c.pixelsPerInch.y * c.frameWidth;
            EXPECT_EQ(band, DRect(-fx, -fy, w + fx, h + fy));
        }
        const GPU::cDecoShape* back = shape(item.picture, Tool::ShapeBackground);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->visible(), c.backgroundShown);
        if (c.backgroundShown) {
            EXPECT_EQ(back->lineColor(), c.background);
            EXPECT_EQ(back->LocalBounds(), DRect(0, 0, w, h));
        }
    }
}

} // namespace test_framedecoration
