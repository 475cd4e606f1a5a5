// The gradient strip editor: adding, dragging and removing stops with the mouse, the stop panel,
// and the strip's colours against a numpy port of the interpolation.

#include "gui/color/colorpalette.h"
#include "gui/color/colorwidget.h"
#include "gui/color/gradientcontextui.h"
#include "gui/color/gradientedit.h"
#include "gui/color/recentcolors.h"
#include "gui/popup/popupdialog.h"
#include "style/stylemanager.h"

#include "colortests.h"
#include "support/pythonoracle.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

#include <cmath>
#include <memory>
#include <vector>

namespace test_gradientedit {

using namespace Nuvra::GUI;
using Nuvra::DataStorage::ColorExchange;
using Nuvra::DataStorage::GradientData;
using Nuvra::DataStorage::GradientPoint;
using namespace Nuvra::Test;

// Position runs from 0 to 1 while opacity is a percentage, so 40 stands for alpha 102 of 255. The
// two switches decide whether the stop counts when colour and when opacity are interpolated.
GradientPoint stop(float position, const QColor& colour, int opacity = 100, bool colourOn = true, bool opacityOn = true)
{
    GradientPoint p;
    p.position = position;
    p.color = ColorExchange(colour);
    p.opacity = opacity;
    p.colorEnabled = colourOn;
    p.opacityEnabled = opacityOn;
    return p;
}

// Points go in as given, so list them by rising position. Smoothness is a percentage: 0 blends
// linearly, 100 with full smoothstep.
GradientData gradientOf(const std::vector<GradientPoint>& points, int smoothness = 100)
{
    GradientData g;
    g.points = points;
    g.smoothness = smoothness;
    return g;
}

// A 200 x 24 editor at scale 1: the markers' centres lie on y = 15, a stop at p has its centre at
// x = int(p * 187 + 6).
struct Editor
{
    // The application is set up first because Qt allows no widget without one. A default
    // GradientData gives two stops, black at 0 and white at 1.
    explicit Editor(const GradientData& g = GradientData())
    {
        colorTestApplication();
        edit = std::make_unique<GradientEdit>();
        edit->resize(200, 24);
        edit->SetData(g);
        edit->show();
    }
    // The panel is hidden while its editor still exists. Qt holds deleteLater() requests until an
    // event loop runs, so they are delivered here by hand and do not linger into the next case.
    ~Editor()
    {
        if (edit->Popup())
            edit->Popup()->hide();
        edit.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Truncates to a whole pixel: 0.5 gives int(99.5) = 99. The way back, (x - 6) / 187, turns 99
    // into 0.4973, so a round trip does not return the exact position.
    static int centreX(float p) { return int(p * 187.0f + 6.0f); }
    const std::vector<GradientPoint>& points() const { return edit->GetData().points; }

    std::unique_ptr<GradientEdit> edit;
};

TEST(GradientEdit, ClickInTheBandAddsAStopInsideTheLimits)
{
    struct Case
    {
        const char* name;
        QPoint at;
        bool adds;
        float position;
    };
    // A click at column x asks for position (x - 6) / 187, and the limits are 0.01 and 0.99:
    // column 8 gives 0.0107 and 191 gives 0.9893, while 7 gives 0.0053 and 192 gives 0.9947. The
    // band takes rows 9 to 20, so 8 and 21 are the nearest misses.
    const Case cases[] = {
        { "the middle of the band", { 100, 15 }, true, 94.0f / 187.0f },
        { "the band's top row", { 60, 9 }, true, 54.0f / 187.0f },
        { "the band's bottom row", { 60, 20 }, true, 54.0f / 187.0f },
        { "just above 0.01", { 8, 9 }, true, 2.0f / 187.0f },
        { "below 0.01", { 7, 9 }, false, 0 },
        { "just below 0.99", { 191, 9 }, true, 185.0f / 187.0f },
        { "above 0.99", { 192, 9 }, false, 0 },
        { "above the band", { 100, 8 }, false, 0 },
        { "below the band", { 100, 21 }, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case starts from two stops, so an added one is at index 1.
        Editor e;
        QSignalSpy changed(e.edit.get(), &GradientEdit::dataChanged);
        click(e.edit.get(), c.at);
        ASSERT_EQ(e.points().size(), c.adds ? 3u : 2u);
        EXPECT_EQ(changed.count(), c.adds ? 1 : 0);
        if (!c.adds)
            continue;
        EXPECT_FLOAT_EQ(e.points()[1].position, c.position);
        // Interpolated from its neighbours, black and white.
        EXPECT_NEAR(e.points()[1].color.GetQColor(nullptr).red(), 255.0f * c.position, 1.0f);
    }
    Editor e;
    click(e.edit.get(), { 100, 15 });
    EXPECT_NEAR(e.points()[1].position, 0.503f, 0.0005f);
}

// One press is followed by several drags, and the editor has to remember the pressed stop
// throughout: leaving the strip takes it out of the data, coming back puts it in again with its
// colour and opacity.
TEST(GradientEdit, DraggingMovesRemovesAndRestoresInnerStops)
{
    Editor e(gradientOf({ stop(0, Qt::black), stop(0.5f, QColor(200, 30, 10), 40), stop(1, Qt::white) }));
    QSignalSpy changed(e.edit.get(), &GradientEdit::dataChanged);
    const int x = Editor::centreX(0.5f);
    press(e.edit.get(), { x, 15 });
    drag(e.edit.get(), { x + 20, 15 });
    ASSERT_EQ(e.points().size(), 3u);
    EXPECT_FLOAT_EQ(e.points()[1].position, float(x + 20 - 6) / 187.0f);
    drag(e.edit.get(), { x + 20, -1 });
    EXPECT_EQ(e.points().size(), 2u) << "above the widget";
    drag(e.edit.get(), { x + 20, 24 });
    EXPECT_EQ(e.points().size(), 2u) << "below the widget";
    // The row is on the strip here, but column 192 means 186/187 = 0.9947, which alone is enough
    // to remove the stop.
    drag(e.edit.get(), { 192, 15 });
    EXPECT_EQ(e.points().size(), 2u) << "beyond 0.99";
    drag(e.edit.get(), { x - 30, 12 });
    ASSERT_EQ(e.points().size(), 3u) << "back on the strip";
    const GradientPoint& back = e.points()[1];
    EXPECT_FLOAT_EQ(back.position, float(x - 30 - 6) / 187.0f);
    EXPECT_EQ(back.color.GetQColor(nullptr), QColor(200, 30, 10));
    EXPECT_EQ(back.opacity, 40);
    EXPECT_EQ(changed.count(), 0) << "nothing is reported during a drag";
    release(e.edit.get(), { x - 30, 12 });
    // The whole gesture counts as one change, although the stop moved, left the strip and came
    // back.
    EXPECT_EQ(changed.count(), 1);

    // Released off the strip, the stop stays removed and the removal is reported.
    press(e.edit.get(), { Editor::centreX(back.position), 15 });
    drag(e.edit.get(), { 100, -10 });
    release(e.edit.get(), { 100, -10 });
    EXPECT_EQ(e.points().size(), 2u);
    EXPECT_EQ(changed.count(), 2);
}

TEST(GradientEdit, PressesOnMarkersWithoutADrag)
{
    // The reports field counts dataChanged over press, drags and release. A plain press and
    // release on an inner stop reports once though nothing moved; the end stops report nothing
    // even after being dragged about.
    struct Case
    {
        const char* name;
        float position; // of the pressed marker
        bool dragAround;
        int reports;
    };
    const Case cases[] = {
        { "an inner stop", 0.3f, false, 1 },
        { "the first stop", 0.0f, true, 0 },
        { "the last stop", 1.0f, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(gradientOf({ stop(0, Qt::black), stop(0.3f, Qt::red), stop(1, Qt::white) }));
        QSignalSpy changed(e.edit.get(), &GradientEdit::dataChanged);
        const int x = Editor::centreX(c.position);
        press(e.edit.get(), { x, 15 });
        // End stops never move, on the strip or off it.
        if (c.dragAround) {
            drag(e.edit.get(), { 100, 15 });
            drag(e.edit.get(), { 100, -20 });
            drag(e.edit.get(), { x, 15 });
        }
        release(e.edit.get(), { x, 15 });
        ASSERT_EQ(e.points().size(), 3u);
        EXPECT_FLOAT_EQ(e.points()[0].position, 0.0f);
        // In the first case the exact 0.3 shows that a press alone does not recompute the position
        // from the mouse: the marker's centre is column 62, which would give 56/187 = 0.2995.
        EXPECT_FLOAT_EQ(e.points()[1].position, 0.3f);
        EXPECT_FLOAT_EQ(e.points()[2].position, 1.0f);
        EXPECT_EQ(changed.count(), c.reports);
    }
}

// A double click adds one stop, not two, at 94/187, which the panel shows as 50. EyedropperEnabled
// arrives with true and 1 on opening, and with false and 0 on closing.
TEST(GradientEdit, DoubleClickAddsAStopAndOpensItsPanel)
{
    Editor e;
    QSignalSpy eyedropper(e.edit.get(), &GradientEdit::EyedropperEnabled);
    doubleClick(e.edit.get(), { 100, 15 });
    ASSERT_EQ(e.points().size(), 3u);
    ASSERT_TRUE(e.edit->Popup());
    EXPECT_TRUE(e.edit->Popup()->isVisible());
    EXPECT_EQ(e.edit->CurrentStop(), 1);
    GradientContextUI* panel = e.edit->ContextUI();
    EXPECT_FALSE(panel->endStop);
    EXPECT_EQ(panel->PositionSpin()->value(), 50);
    ASSERT_EQ(eyedropper.count(), 1);
    EXPECT_EQ(eyedropper.at(0).at(0).toBool(), true);
    EXPECT_EQ(eyedropper.at(0).at(1).toInt(), 1);

    // While the panel is open the editor leaves the mouse alone.
    click(e.edit.get(), { 150, 15 });
    // Column 150 lies in the band at 144/187, so with the panel closed this click would have added
    // a fourth stop.
    EXPECT_EQ(e.points().size(), 3u);
    e.edit->Popup()->done(QDialog::Accepted);
    ASSERT_EQ(eyedropper.count(), 2);
    EXPECT_EQ(eyedropper.at(1).at(0).toBool(), false);
    EXPECT_EQ(eyedropper.at(1).at(1).toInt(), 0);
}

TEST(GradientEdit, StopPanelForEndAndInnerStops)
{
    Editor e(gradientOf({ stop(0, Qt::black), stop(0.254f, Qt::red, 70), stop(1, Qt::white, 30) }));
    QSignalSpy changed(e.edit.get(), &GradientEdit::dataChanged);
    GradientContextUI* panel = e.edit->ContextUI();
    QSignalSpy params(panel, &GradientContextUI::ParamsChanged);

    struct Case
    {
        int index;
        int position;
        int minimum, maximum;
        int opacity;
        bool editable;
    };
    // The inner stop has to come last, since the edits after the loop go to the stop shown then.
    // Its position 0.254 reads as 25, and its box runs from 1 to 99, in line with the strip's
    // limits of 0.01 and 0.99.
    const Case cases[] = {
        { 0, 0, 0, 100, 100, false },
        { 2, 100, 0, 100, 30, false },
        { 1, 25, 1, 99, 70, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        e.edit->ExecContextUI(c.index, false);
        EXPECT_EQ(panel->endStop, !c.editable);
        EXPECT_EQ(panel->PositionSpin()->value(), c.position);
        EXPECT_EQ(panel->PositionSpin()->minimum(), c.minimum);
        EXPECT_EQ(panel->PositionSpin()->maximum(), c.maximum);
        EXPECT_EQ(panel->OpacitySpin()->value(), c.opacity);
        EXPECT_EQ(panel->PositionSpin()->isEnabled(), c.editable);
        EXPECT_EQ(panel->PositionLabel()->isEnabled(), c.editable);
        EXPECT_EQ(panel->ColorCheck()->isEnabled(), c.editable);
        EXPECT_EQ(panel->OpacityCheck()->isEnabled(), c.editable);
        EXPECT_TRUE(panel->Well()->isEnabled());
        EXPECT_TRUE(panel->OpacitySpin()->isEnabled());
    }
    // Going from stop 2 to stop 1 narrows the box's range and changes its value from 100 to 25.
    // QSpinBox emits valueChanged for changes made in code too, so the panel must not pass these
    // on as edits.
    EXPECT_EQ(params.count(), 0) << "showing a stop is no edit";
    EXPECT_EQ(changed.count(), 0);

    panel->PositionSpin()->setValue(60);
    EXPECT_EQ(params.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(e.points().size(), 3u);
    EXPECT_FLOAT_EQ(e.points()[1].position, 0.6f);
    // Switching a value off also disables the control that sets it. With the move to 60, the two
    // switches make three edits and three reports.
    panel->OpacityCheck()->setChecked(false);
    EXPECT_FALSE(e.points()[1].opacityEnabled);
    EXPECT_FALSE(panel->OpacitySpin()->isEnabled());
    panel->ColorCheck()->setChecked(false);
    EXPECT_FALSE(e.points()[1].colorEnabled);
    EXPECT_FALSE(panel->Well()->isEnabled());
    EXPECT_EQ(changed.count(), 3);

    // An end stop's position never follows the box.
    e.edit->ExecContextUI(2, false);
    panel->OpacitySpin()->setValue(55);
    EXPECT_FLOAT_EQ(e.points()[2].position, 1.0f);
    EXPECT_EQ(e.points()[2].opacity, 55);
    e.edit->Popup()->hide();
}

TEST(GradientEdit, StopPanelColoursAndTheirRecentRow)
{
    const QColor picked(10, 20, 200);
    {
        // This editor is destroyed at the end of the block, before the second is built, so the
        // colour cannot come from a panel still alive.
        Editor e;
        QSignalSpy changed(e.edit.get(), &GradientEdit::dataChanged);
        e.edit->ExecContextUI(0, false);
        GradientContextUI* panel = e.edit->ContextUI();
        // Dragging over the spectrum shows the colour; only the release makes it the stop's.
        emit panel->Palette()->colorSelected(ColorExchange(QColor(200, 10, 10)));
        // The palette's signals are emitted directly in place of mouse input. colorSelected
        // changes the well alone, while colorFinished below writes the stop, sends one report and
        // puts the colour first in the recent row.
        EXPECT_EQ(panel->Well()->color().GetQColor(nullptr), QColor(200, 10, 10));
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(e.points()[0].color.GetQColor(nullptr), QColor(Qt::black));
        emit panel->Palette()->colorFinished(ColorExchange(picked));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(e.points()[0].color.GetQColor(nullptr), picked);
        EXPECT_EQ(panel->Recent()->well(0)->color().GetQColor(nullptr), picked);
        e.edit->Popup()->hide();
    }
    // The row comes back from the settings in the next editor's panel.
    Editor e;
    e.edit->ExecContextUI(1, false);
    // At least one, not exactly one, since the saved row may also hold earlier picks. It is
    // asserted because well(0) is read next.
    ASSERT_GE(e.edit->ContextUI()->Recent()->used(), 1);
    EXPECT_EQ(e.edit->ContextUI()->Recent()->well(0)->color().GetQColor(nullptr), picked);
}

// The strip's colour at each column, from a port of the interpolation to numpy: the neighbours
// with their switch on, linear blended with smoothstep by the smoothness, truncated, grayed when
// disabled, and composited over the checkerboard.
const char* const StripPort = R"(
import json, sys
import numpy as np
job = json.load(sys.stdin)
out = []
for case in job:
    stops = case["stops"]
    pos = np.array([s[0] for s in stops], dtype=np.float32)
    col_on = [s[1] for s in stops]
    op_on = [s[2] for s in stops]
    rgb = np.array([s[4:7] for s in stops], dtype=np.float64)
    alpha = np.array([round(s[3] * 255 / 100) for s in stops], dtype=np.float64)
    s_ = np.float32(case["smooth"] / 100)
    n = len(stops)
    width = case["width"]
    def neighbours(o, t, on):
        if all(on):
            return o, o + 1
        low = 0
        for i in range(o, 0, -1):
            if pos[i] < t and on[i]:
                low = i
                break
        high = n - 1
        for i in range(o + 1, n - 1):
            if pos[i] >= t and on[i]:
                high = i
                break
        return low, high
    def factor(low, high, t):
        span = pos[high] - pos[low]
        w = np.float32((t - pos[low]) / span) if span > 0 else np.float32(1)
        w = min(max(w, np.float32(0)), np.float32(1))
        return w * (1 - s_) + w * w * (3 - 2 * w) * s_
    row = []
    for x in range(width):
        t = np.float32(x) / np.float32(width)
        if t <= 0:
            c = list(rgb[0]) + [alpha[0]]
        else:
            o = int(np.searchsorted(pos, t, side="left")) - 1
            o = min(max(o, 0), n - 2)
            lo, hi = neighbours(o, t, col_on)
            f = factor(lo, hi, t)
            c = [int(rgb[lo][k] * (1 - f) + rgb[hi][k] * f) for k in range(3)]
            lo, hi = neighbours(o, t, op_on)
            f = factor(lo, hi, t)
            c.append(int(alpha[lo] * (1 - f) + alpha[hi] * f))
        if not case["enabled"]:
            q = (c[0] * 11 + c[1] * 16 + c[2] * 5) // 32
            g = 51 + (8 * q) // 10
            c = [g, g, g, c[3]]
        bg = 192 if ((x + 1) % 8 < 4) else 255
        a = c[3] / 255
        row.append([c[k] * a + bg * (1 - a) for k in range(3)])
    out.append(row)
print(json.dumps(out))
)";

// Compares one pixel row of each painted gradient with the port, which Python works out for the
// whole table in one run. With smoothness 0, column 64 of a black to white strip has t = 64/257
// and red int(63.5) = 63; with 100, smoothstep lowers it to 39.
TEST(DrawGradient, StripAgainstNumpyPort)
{
    colorTestApplication();
    struct Case
    {
        const char* name;
        GradientData gradient;
        bool enabled;
    };
    const QColor orange(240, 120, 20), teal(20, 160, 150);
    // A switched-off colour is skipped by the blend: orange at 0 runs straight to teal at 0.6, so
    // t = 0.3 gives about (130, 140, 85) with no trace of the red. A switched-off opacity works
    // the same way: alpha rises from 0 to 255 across the strip while the colour still passes
    // through teal.
    const Case cases[] = {
        { "linear", gradientOf({ stop(0, Qt::black), stop(1, Qt::white) }, 0), true },
        { "smoothstep", gradientOf({ stop(0, Qt::black), stop(1, Qt::white) }, 100), true },
        { "halfway", gradientOf({ stop(0, orange), stop(0.4f, teal), stop(1, Qt::white) }, 50), true },
        { "switched-off colour",
            gradientOf({ stop(0, orange), stop(0.3f, Qt::red, 100, false), stop(0.6f, teal), stop(1, Qt::black) }, 0),
            true },
        { "opacities", gradientOf({ stop(0, orange, 100), stop(0.5f, teal, 20), stop(1, Qt::blue, 60) }, 0), true },
        { "switched-off opacity",
            gradientOf({ stop(0, orange, 0), stop(0.5f, teal, 100, true, false), stop(1, Qt::blue, 100) }, 100), true },
        { "disabled", gradientOf({ stop(0, orange), stop(0.5f, teal), stop(1, Qt::blue) }, 0), false },
    };
    constexpr int Width = 257;
    QJsonArray job;
    for (const Case& c : cases) {
        QJsonArray stops;
        for (const GradientPoint& p : c.gradient.points) {
            const QColor q = p.color.GetQColor(nullptr);
            // The port reads this array by index, so the order is fixed: position, colour switch,
            // opacity switch, opacity in percent, then red, green and blue.
            stops.append(QJsonArray {
                double(p.position), p.colorEnabled, p.opacityEnabled, p.opacity, q.red(), q.green(), q.blue() });
        }
        job.append(QJsonObject {
            { "stops", stops }, { "smooth", c.gradient.smoothness }, { "width", Width }, { "enabled", c.enabled } });
    }
    QByteArray answer;
    ASSERT_TRUE(runPythonOracle("numpy", QString::fromLatin1(StripPort), QJsonDocument(job).toJson(), answer));
    const QJsonArray rows = QJsonDocument::fromJson(answer).array();
    ASSERT_EQ(rows.size(), qsizetype(std::size(cases)));

    QWidget host;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // One pixel larger than the strip on every side, because DrawGradient puts its frame
        // outside the rectangle it is given. The magenta fill makes an unpainted pixel stand out.
        QImage image(Width + 2, 12, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        {
            QPainter painter(&image);
            DrawGradient(painter, &host, c.gradient, QRect(1, 1, Width, 10), c.enabled);
        }
        EXPECT_EQ(image.pixel(0, 0), qRgb(128, 128, 128)) << "the frame";
        const QJsonArray row = rows.at(qsizetype(i)).toArray();
        // Keeps the largest difference and its column, so a bad case gives one message instead of
        // hundreds.
        int worst = 0;
        int worstX = -1;
        // Image column x + 1 belongs to port column x because of the frame. The checkerboard
        // counts from the image's edge, so strip columns 0 to 2 lie on 192 and 3 to 6 on 255.
        for (int x = 0; x < Width; ++x) {
            const QJsonArray want = row.at(x).toArray();
            // Row 1 lies in the checkerboard's top half, where the port puts its background.
            const QRgb got = image.pixel(x + 1, 1);
            const int values[] = { qRed(got), qGreen(got), qBlue(got) };
            for (int k = 0; k < 3; ++k) {
                const int d = std::abs(values[k] - int(std::lround(want.at(k).toDouble())));
                if (d > worst) {
                    worst = d;
                    worstX = x;
                }
            }
        }
        EXPECT_LE(worst, 1) << "at column " << worstX;
    }
}

TEST(GradientEdit, DisabledEditorIsLightGray)
{
    // By the port's gray formula for a disabled strip, black becomes 51, blue 82 and red 120, so
    // 51 is the lowest level a stop can produce.
    Editor e(gradientOf({ stop(0, Qt::black), stop(0.5f, Qt::red), stop(1, Qt::blue) }));
    e.edit->setEnabled(false);
    const QImage image = e.edit->grab().toImage();
    int coloured = 0;
    int dark = 0;
    for (int y = 1; y < 23; ++y) {
        for (int x = 7; x < 193; ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                ++coloured;
            // The markers' outlines are dark gray; everything else lies from 51 up.
            if (qRed(p) < 51 && p != QColor(Qt::darkGray).rgb())
                ++dark;
        }
    }
    EXPECT_EQ(coloured, 0);
    EXPECT_EQ(dark, 0);
}

// Writes pictures of the editor and its panel for looking at; the checks cover whether the files
// can be saved, not what they show.
TEST(GradientEdit, Screenshots)
{
    for (double scale : { 1.0, 2.0 }) {
        SCOPED_TRACE(scale);
        colorTestApplication();
        // Declared ahead of the widgets, so the scale is in force when they are built and outlives
        // them. Lengths below are written for scale 1, and px() turns 220 into 440 at scale 2.
        const ScaleOverride override(scale);
        const auto px = [scale](int length) { return int(std::lround(length * scale)); };
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(px(240), px(40));
        // Being a child of window, edit has to be destroyed first, or window would delete an
        // object on the stack. The order of declaration takes care of that.
        GradientEdit edit(&window);
        edit.setGeometry(px(10), px(8), px(220), px(24));
        edit.SetData(gradientOf({ stop(0, QColor(240, 120, 20)), stop(0.35f, QColor(20, 160, 150), 60),
            stop(0.7f, Qt::blue, 100, false), stop(1, Qt::white, 20) }));
        window.show();
        edit.ExecContextUI(1, false);
        settle();
        const QDir dir(Nuvra::Test::testPath("screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        const QString tag = QString::number(int(scale * 100));
        EXPECT_TRUE(window.grab().save(dir.filePath(QStringLiteral("gradientedit-%1.png").arg(tag))));
        EXPECT_TRUE(edit.Popup()->grab().save(dir.filePath(QStringLiteral("gradientedit-panel-%1.png").arg(tag))));
        edit.Popup()->hide();
    }
}

} // namespace test_gradientedit
