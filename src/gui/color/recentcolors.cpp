/*
 * Keeps the newest colours in a fixed number of wells, of which the first m_used form the list.
 * PushColor() moves colours from well to well, not the widgets, so m_wells stays in layout order.
 * Save() and Load() use the same group and key names and must change together. A well's
 * colorSelected is passed on as ColorSelected, and the row does not reorder itself on it.
 */
#include "gui/color/recentcolors.h"

#include "base/settings.h"
#include "base/settingsrootholder.h"
#include "datastorage/color/colorexchangeio.h"
#include "datastorage/qimage/qimagebridge.h"
#include "gui/color/colorwidget.h"

#include <QtWidgets/QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace Nuvra::GUI {

using Nuvra::DataStorage::ColorExchange;

namespace {

QString pointGroup(int i)
{
    return QStringLiteral("Point_%1").arg(i);
}

// A stored colour with its components held to 0..1 (not a number: 0), as every value read back
// from the settings is held to its range.
ColorExchange storedColourInRange(const ColorExchange& colour)
{
    const Nuvra::DataStorage::PixelFormat format = colour.PF();
    float components[ColorExchange::ComponentCount] = {};
    // The smaller count keeps the index inside the array; components the format lacks stay 0.
    for (int i = 0; i < std::min(format.count(), ColorExchange::ComponentCount); ++i) {
        const float c = colour.component(i);
        components[i] = std::isnan(c) ? 0.0f : std::clamp(c, 0.0f, 1.0f);
    }
    return ColorExchange(format, colour.profile(), components);
}

// Puts the colour into the well. A well passes over a colour that differs from its own only in
// alpha; the row tells such colours apart, so the well lets go of its own first.
void placeColour(ColorWidget* well, const ColorExchange& colour)
{
    if (!well->isEmpty() && !well->color().IsEqual(colour, false) && well->color().IsEqual(colour, true))
        well->setEmptyColor();
    well->setColor(colour);
}

} // namespace

RecentColors::RecentColors(QWidget* parent)
    : QWidget(parent)
{
    Init(DefaultCount);
}

RecentColors::RecentColors(int count, QWidget* parent)
    : QWidget(parent)
{
    Init(count);
}

// Called once by either constructor, so the number of wells is fixed from then on. A count of 0 or
// less makes a row without wells, on which PushColor() does nothing.
void RecentColors::Init(int count)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    setCursor(DataStorage::LoadResourceCursor("EyeDrop_32x32.png", 2, 15));
    const ColorWidget::sBorderDef sunken { QColor(131, 130, 129, 255), 1, 0, true, false };
    for (int i = 0; i < count; ++i) {
        auto* well = new ColorWidget(this);
        well->setStyleOption(sunken);
        well->index = i + 1;
        well->clickMode = 2;
        layout->addWidget(well);
        connect(well, &ColorWidget::colorSelected, this, &RecentColors::ColorSelected);
        m_wells.push_back(well);
    }
}

// Finds the well k whose content may go, shifts the wells before it one place back and writes the
// colour into well 0. The comparison includes alpha, so the same colour at another alpha gets a
// place of its own.
void RecentColors::PushColor(ColorExchange colour)
{
    const int n = count();
    if (n == 0)
        return;
    if (m_used != 0 && m_wells[0]->color().IsEqual(colour, false))
        return;
    int k = 0;
    if (m_used != 0) {
        // Without a match the shift ends at the first unused well or, in a full row, at the last
        // one, whose colour is dropped. With A, B, C in five wells, pushing C gives k = 2 and C,
        // A, B; pushing D gives k = 3 and D, A, B, C.
        k = std::min(m_used, n - 1);
        for (int i = 0; i < m_used; ++i)
            if (m_wells[size_t(i)]->isEmpty() || m_wells[size_t(i)]->color().IsEqual(colour, false)) {
                k = i;
                break;
            }
    }
    // Runs from the back, so that each colour is read before its well is overwritten.
    for (int j = k; j >= 1; --j) {
        const ColorWidget* previous = m_wells[size_t(j - 1)];
        if (!previous->isEmpty())
            placeColour(m_wells[size_t(j)], previous->color());
    }
    placeColour(m_wells[0], colour);
    // Only a shift into the first unused well lengthens the list; in a full row of 5, k is at most
    // 4 and m_used stays 5.
    if (k == m_used)
        m_used = std::min(k + 1, n);
}

void RecentColors::Save(ISettings& settings) const
{
    SettingsRootHolder root(settings);
    settings.beginGroup(QLatin1String(SettingsGroup));
    // Load() stops at this count, so a point group beyond it has no effect.
    settings.setValue(QStringLiteral("Count"), m_used);
    for (int i = 0; i < m_used; ++i) {
        settings.beginGroup(pointGroup(i));
        const ColorWidget* well = m_wells[size_t(i)];
        // The flag keeps an emptied well's place, so that the colours behind it return to the same
        // wells.
        settings.setValue(QStringLiteral("Empty"), well->isEmpty());
        if (!well->isEmpty())
            DataStorage::SaveColorExchange(settings, "Color", well->color());
        settings.endGroup();
    }
    settings.endGroup();
}

void RecentColors::Load(ISettings& settings)
{
    SettingsRootHolder root(settings);
    settings.beginGroup(QLatin1String(SettingsGroup));
    // A missing or non-numeric count gives 0, and one from a longer row is cut: 8 stored and 5
    // wells give 5. This keeps the index into m_wells valid.
    m_used = std::clamp(settings.value(QStringLiteral("Count"), 0).toInt(), 0, count());
    for (int i = 0; i < m_used; ++i) {
        settings.beginGroup(pointGroup(i));
        ColorWidget* well = m_wells[size_t(i)];
        if (settings.value(QStringLiteral("Empty"), false).toBool())
            well->setEmptyColor();
        else
            well->setColor(storedColourInRange(DataStorage::LoadColorExchange(settings, "Color", ColorExchange())));
        settings.endGroup();
    }
    settings.endGroup();
}

} // namespace Nuvra::GUI
