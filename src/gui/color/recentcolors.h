#pragma once

// A row of small colour wells holding the colours a user chose last, newest first, offered for
// one click. The hosts push every finished colour choice and keep the row in the settings, so that
// it survives a restart.

#include "datastorage/color/colorexchange.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace Nuvra {
class ISettings;
}

namespace Nuvra::GUI {

class ColorWidget;

class RecentColors : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DefaultCount = 5;
    static constexpr const char* SettingsGroup = "Gradient/RecentColors";

    explicit RecentColors(QWidget* parent = nullptr);
    RecentColors(int count, QWidget* parent);

    // Wells in the list, counted from the first.
    int used() const noexcept { return m_used; }
    int count() const noexcept { return int(m_wells.size()); }
    // The i-th well, the newest first.
    ColorWidget* well(int i) const { return m_wells.at(size_t(i)); }

    // Writes and reads the row in the group SettingsGroup below the settings' root, whatever
    // group the settings are in; the settings come back to their group after the call.
    void Save(ISettings& settings) const;
    void Load(ISettings& settings);

public slots:
    // Puts the colour first: a colour already in the list moves to the front, an emptied well in
    // the list is filled, and a full list drops its last colour.
    void PushColor(Nuvra::DataStorage::ColorExchange colour);

signals:
    // A left press on a well that shows a colour.
    void ColorSelected(Nuvra::DataStorage::ColorExchange colour);

private:
    void Init(int count);

    int m_used = 0;
    std::vector<ColorWidget*> m_wells; // children of the row
};

} // namespace Nuvra::GUI
