#pragma once

// What the colour widget tests share: the application, a colour dialog that answers at once, the
// HLS reference of Python's colorsys, mouse events with explicit buttons, and pixel checks.

#include "cmm/xform/managercmm.h"
#include "datastorage/color/colorexchange.h"
#include "gui/base/stylelink.h"
#include "gui/color/colorbutton.h"
#include "gui/color/colorwidget.h"
#include "gui/color/defaultcolordialog.h"
#include "platform/displayprofile.h"

#include "support/isolatedhome.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace Nuvra::Test {

// The monitor's profile comes from the program's setting alone, never from the desktop the tests
// run on: without the setting the monitor has the standard profile.
inline void useDisplayProfileSettingOnly()
{
    Nuvra::Platform::SetDisplayProfileSource(std::make_unique<Nuvra::Platform::SettingDisplayProfileSource>());
    Nuvra::DataStorage::ManagerCMM_Profile()->NotifyDisplayChanged();
}

inline QApplication* colorTestApplication()
{
    static QApplication* app = [] {
        QApplication* made = ensureIsolatedGuiApplication();
        QCoreApplication::setOrganizationName(QStringLiteral("NUVRA"));
        QCoreApplication::setApplicationName(QStringLiteral("Lentiko"));
        useDisplayProfileSettingOnly();
        return made;
    }();
    return app;
}

// Stands in for the colour dialog of every well and button while it lives: each call answers with
// the colour, cancels, or reports an invalid colour, through the real dialog's report.
class ColorDialogStub
{
public:
    enum Answer { Accept, Cancel, Invalid };

    ColorDialogStub()
    {
        s_current = this;
        Nuvra::GUI::ColorWidget::myColorDialogFunc = &ColorDialogStub::run;
        colorButton::myColorDialogFunc = &ColorDialogStub::run;
    }
    ~ColorDialogStub()
    {
        Nuvra::GUI::ColorWidget::myColorDialogFunc = &Nuvra::GUI::ColorWidget::QColorDialogFunc;
        colorButton::myColorDialogFunc = &colorButton::QColorDialogFunc;
        s_current = nullptr;
    }
    ColorDialogStub(const ColorDialogStub&) = delete;
    ColorDialogStub& operator=(const ColorDialogStub&) = delete;

    Answer answer = Cancel;
    QColor colour;
    int calls = 0;
    QString title;
    QWidget* parent = nullptr;
    Nuvra::DataStorage::ColorExchange initial;

private:
    static void run(const Nuvra::DataStorage::ColorExchange& initial, QWidget* parent, const QString& title)
    {
        ColorDialogStub& stub = *s_current;
        ++stub.calls;
        stub.initial = initial;
        stub.parent = parent;
        stub.title = title;
        Nuvra::GUI::DefaultColorDialog dialog(initial.GetQColor(nullptr), parent, title);
        switch (stub.answer) {
        case Accept:
            dialog.setCurrentColor(stub.colour);
            dialog.done(QDialog::Accepted);
            break;
        case Cancel:
            dialog.done(QDialog::Rejected);
            break;
        case Invalid:
            emit dialog.colorSelected(Nuvra::DataStorage::ColorExchange(QColor(Qt::transparent)));
            break;
        }
    }

    static inline ColorDialogStub* s_current = nullptr;
};

// Gives the widgets an interface scale while it lives.
class ScaleOverride
{
public:
    explicit ScaleOverride(double scale)
    {
        s_scale = scale;
        Nuvra::GUI::StyleLink::Hooks hooks;
        hooks.styleScale = [] { return s_scale; };
        Nuvra::GUI::StyleLink::installHooks(hooks);
    }
    ~ScaleOverride() { Nuvra::GUI::StyleLink::installHooks({}); }
    ScaleOverride(const ScaleOverride&) = delete;
    ScaleOverride& operator=(const ScaleOverride&) = delete;

private:
    static inline double s_scale = 1.0;
};

inline void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint at,
    Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

inline void press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseButtonPress, b, at, b, m);
}

inline void release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseButtonRelease, b, at, Qt::NoButton, m);
}

inline void drag(QWidget* w, QPoint at)
{
    sendMouse(w, QEvent::MouseMove, Qt::NoButton, at, Qt::LeftButton);
}

inline void click(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    press(w, at, b, m);
    release(w, at, b, m);
}

// The events of a double click as the window system delivers them.
inline void doubleClick(QWidget* w, QPoint at)
{
    click(w, at);
    sendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, at, Qt::LeftButton);
    release(w, at);
}

// Lets posted zero-delay steps run.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Python's colorsys.hls_to_rgb for each (hue, lightness, saturation), as 0..1 triples. A missing
// Python fails the test that asks.
inline std::vector<std::array<double, 3>> pythonHlsToRgb(const std::vector<std::array<double, 3>>& hls)
{
    QJsonArray input;
    for (const auto& c : hls)
        input.append(QJsonArray { c[0], c[1], c[2] });
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import colorsys, json, sys\n"
                           "print(json.dumps([colorsys.hls_to_rgb(*c) for c in json.load(sys.stdin)]))\n") });
    std::vector<std::array<double, 3>> rgb;
    if (!python.waitForStarted(10000)) {
        ADD_FAILURE() << "/usr/bin/python3 does not start (scripts/setup.sh installs it)";
        return rgb;
    }
    python.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "colorsys failed: " << python.readAllStandardError().toStdString();
        return rgb;
    }
    const QJsonArray answers = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue& answer : answers) {
        const QJsonArray a = answer.toArray();
        rgb.push_back({ a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble() });
    }
    if (rgb.size() != hls.size())
        ADD_FAILURE() << "colorsys answered " << rgb.size() << " colours for " << hls.size();
    return rgb;
}

inline QRgb pixelAt(QWidget* widget, QPoint at)
{
    return widget->grab().toImage().pixel(at);
}

} // namespace Nuvra::Test
