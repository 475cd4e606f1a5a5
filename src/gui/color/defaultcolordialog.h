#pragma once

// The modal colour dialog of the colour well and the colour button. It is the toolkit's own dialog
// on every desktop, so that it looks and behaves alike everywhere, and it reports the accepted
// colour as a colour value to its parent's slot onColorSelected(Nuvra::DataStorage::ColorExchange).

#include "datastorage/color/colorexchange.h"

#include <QtWidgets/QColorDialog>

namespace Nuvra::GUI {

class DefaultColorDialog : public QColorDialog
{
    Q_OBJECT

public:
    DefaultColorDialog(const QColor& initial, QWidget* parent, const QString& title);

    // Accepting reports the current colour, or transparent when it is invalid; rejecting reports
    // nothing.
    void done(int result) override;

signals:
    void colorSelected(const Nuvra::DataStorage::ColorExchange& colour);
};

} // namespace Nuvra::GUI
