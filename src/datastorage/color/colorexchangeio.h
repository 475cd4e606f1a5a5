#pragma once

// A colour value in the program's settings, and in the data of a drag and drop inside the process.

#include "base/settings.h"
#include "datastorage/color/colorexchange.h"

#include <QtCore/QMimeData>
#include <QtCore/QStringList>

namespace Nuvra::DataStorage {

// Writes the colour into the settings group (replacing whatever the group held): "colorSpace" and
// one key per component, "T" for an alpha other than 1. No profile is stored: a colour in another
// profile than the standard one of its space is stored as Lab.
void SaveColorExchange(ISettings& settings, const char* group, const ColorExchange& colour);
// The colour stored in the group, without profile; a copy of fallback when the group holds none.
ColorExchange LoadColorExchange(const ISettings& settings, const char* group, const ColorExchange& fallback);

// Drag data that carries one colour value as an object: it only works inside the process.
class DragAndDropColorExchange : public QMimeData
{
    Q_OBJECT

public:
    static constexpr const char* MimeType = "application/nuvra-color-drag&drop";

    explicit DragAndDropColorExchange(const ColorExchange& colour);
    ~DragAndDropColorExchange() override;

    const ColorExchange& colour() const noexcept { return m_colour; }

    bool hasFormat(const QString& mimeType) const override;
    QStringList formats() const override;

private:
    ColorExchange m_colour;
};

// The colour carried by drag data made by DragAndDropColorExchange; null for any other data, even
// when it reports the same MIME format. Valid as long as the data lives.
const ColorExchange* cast_to_ColorExchange(const QMimeData* data);

} // namespace Nuvra::DataStorage
