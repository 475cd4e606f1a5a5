// What each control of the print panel changes in the print record, and what follows.

#include "print/printfiltercore.h"

#include "ui_printfiltercore.h"

#include <QtCore/QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace Nuvra {

// MakePropertyUI stores the placement's number in each button's "mode" property, so one slot
// serves all nine. Called directly rather than by a signal, it has no sender and does nothing.
void PrintFilterCore::on_btnMove_clicked()
{
    const QObject* button = sender();
    if (!button)
        return;
    SetMode(tPrintParams::moveMode(button->property("mode").toInt()));
}

void PrintFilterCore::SetMode(tPrintParams::moveMode mode)
{
    // Besides saving work, this keeps a second switch to the fit from overwriting the scale
    // remembered by the first.
    if (mode == params.placement)
        return;
    // The scale remembered on entering the fit returns to the boxes: entered at 0.5, the fit is
    // left with 50 % shown. SetScale writes only the boxes, not params.scale.
    if (params.placement == tPrintParams::FitToPage)
        SetScale(fitRestoreScale, true, true, true);
    params.placement = mode;
    if (mode == tPrintParams::FitToPage)
        fitRestoreScale = params.scale;
    else if (mode >= tPrintParams::TopLeft)
        lastGridMode = mode;
    SetUiMode(mode);
    UpdatePosterPages(false, true);
    placementTool.SetMode(mode);
}

// Serves both fit checkboxes, which SetUiMode keeps equal with their signals blocked. Unchecking
// returns to the last placement chosen other than the fit, as far as SetMode recorded it in
// lastGridMode.
void PrintFilterCore::OnFitChecked(int state)
{
    SetMode(state == Qt::Checked ? tPrintParams::FitToPage : lastGridMode);
    UpdatePosterPages(false, true);
}

// The box holds percent and the record a factor, so 50 becomes 0.5. Zero, the lowest value of the
// box, is ignored. The scale box itself is not rewritten, which would disturb the user's typing.
void PrintFilterCore::OnSpinBoxScaleChanged(double x)
{
    if (x == 0)
        return;
    params.scale = x / 100.0;
    SetScale(params.scale, false, true, true);
    UpdatePosterPages(false, true);
}

// The scale follows from the wanted width over the image's own width in the shown unit. For an
// image 4 inches wide, 20.32 cm / (4 * 2.54) gives a scale of 2. The negated comparison also turns
// away a width that is not a number.
void PrintFilterCore::OnSpinBoxWidthChanged(double x)
{
    if (x == 0 || !(params.imageSize.width > 0))
        return;
    params.scale = x / (params.imageSize.width * UnitFactor(unit));
    SetScale(params.scale, true, false, true);
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnSpinBoxHeightChanged(double x)
{
    if (x == 0 || !(params.imageSize.height > 0))
        return;
    params.scale = x / (params.imageSize.height * UnitFactor(unit));
    SetScale(params.scale, true, true, false);
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnComboSizeUnitsActivated(int index)
{
    if (!panel)
        return;
    const unitType chosen = unitType(form->comboSizeUnits->itemData(index).toInt());
    if (chosen == unit)
        return;
    unit = chosen;
    // The new ranges and decimals must be in place before the values are set, or the boxes would
    // clamp and round them by the old unit's rules.
    SetUnits();
    SetScale(params.scale, false, true, true);
    // Example: a frame of 0.1 inch is 0.254 cm, shown as 0.25, and is kept as 0.25 / 2.54, about
    // 0.0984 inch.
    const double factor = UnitFactor(unit);
    // Not blocked: each length is taken back as the box shows it in the new unit.
    form->spinFrame->setValue(params.frameWidth * factor);
    form->spinSpace->setValue(params.spacing * factor);
    form->spinBoxGlue->setValue(params.glueWidth * factor);
    // A slot above may have shown the next box's value already, with its signals blocked.
    if (form->spinFrame->value() / factor != params.frameWidth)
        OnFrameSizeChanged(form->spinFrame->value());
    if (form->spinSpace->value() / factor != params.spacing)
        OnSpinBoxSpaceChanged(form->spinSpace->value());
    if (form->spinBoxGlue->value() / factor != params.glueWidth)
        OnPosterGlueChanged(form->spinBoxGlue->value());
}

// The flag is a reference into params, so it must be set before the page and the tool are updated
// from the record. An unchanged state stops here, which also ends the signal that comes back when
// ParamsToUI sets the checkbox.
void PrintFilterCore::SwitchOnLabelMargins(bool& flag, int state)
{
    const bool on = state == Qt::Checked;
    if (on == flag)
        return;
    flag = on;
    if (on) {
        // An eighth of an inch in printer dots, 75 at 600 dpi. Each edge moves in to at least that
        // distance from the default page: with a default left edge of 0, a left edge of 50 becomes
        // 75 and one of 100 stays.
        const int inset = params.resolution / 8;
        const IRect& d = params.defaultPage;
        const IRect& g = params.page;
        OnPageChanged(IRect(std::max(d.left + inset, g.left), std::max(d.top + inset, g.top),
            std::min(d.right - inset, g.right), std::min(d.bottom - inset, g.bottom)));
    } else {
        UpdatePosterPages(false, true);
    }
    placementTool.SetParams(params, true, false);
}

void PrintFilterCore::OnPageNumbersChecked(int state)
{
    SwitchOnLabelMargins(params.pageNumbers, state);
}

void PrintFilterCore::OnCutLinesChecked(int state)
{
    SwitchOnLabelMargins(params.cutLines, state);
}

// Keeps the grid while it has room, so 5 copies in a grid of 2 by 3 leave one cell empty.
// Otherwise it picks columns from the proportions of page and image, and as many rows as the
// copies then need.
void PrintFilterCore::OnSpinBoxCopiesChanged(int n)
{
    if (!panel)
        return;
    int H = form->spinHor->value();
    int V = form->spinVert->value();
    if (H * V < n) {
        const double a = params.page.height() > 0 ? double(params.page.width()) / params.page.height() : 1.0;
        const double i = params.imageSize.height > 0 ? params.imageSize.width / params.imageSize.height : 1.0;
        // Example: 6 copies of a square image on a page of proportion 0.8 give sqrt(4.8), about
        // 2.19, so 2 columns and (6 - 1) / 2 + 1 = 3 rows.
        const double root = std::sqrt(n * a / i);
        int h = std::isfinite(root) ? int(std::clamp(std::lround(root), 0L, 1000000L)) : 0;
        // The columns never drop below the current ones, whose box starts at 1; this also keeps
        // the division below from dividing by zero when the root was not finite.
        h = std::max(h, H);
        const int v = (n - 1) / h + 1;
        if (V > v)
            h = std::max(h, (n - 1) / V + 1);
        {
            const QSignalBlocker blockHor(form->spinHor);
            const QSignalBlocker blockVert(form->spinVert);
            form->spinHor->setValue(h);
            form->spinVert->setValue(v);
        }
        H = h;
        V = v;
    }
    params.copies = n;
    params.copiesHor = H;
    params.copiesVert = V;
    placementTool.SetParams(params, true, true);
    ParamsToUI();
}

void PrintFilterCore::OnSpinBoxHorChanged(int h)
{
    if (panel)
        SetCopiesGrid(h, form->spinVert->value());
}

void PrintFilterCore::OnSpinBoxVertChanged(int v)
{
    if (panel)
        SetCopiesGrid(form->spinHor->value(), v);
}

// The copies become the full grid, 3 by 4 making 12. The copies box is blocked, since its slot
// could otherwise choose a grid of its own.
void PrintFilterCore::SetCopiesGrid(int columns, int rows)
{
    params.copies = columns * rows;
    {
        const QSignalBlocker block(form->spinCopies);
        form->spinCopies->setValue(params.copies);
    }
    params.copiesHor = columns;
    params.copiesVert = rows;
    placementTool.SetParams(params, true, true);
    ParamsToUI();
}

// Lengths are kept in inches, so the value of the box is divided by the units per inch.
void PrintFilterCore::OnSpinBoxSpaceChanged(double x)
{
    params.spacing = x / UnitFactor(unit);
    placementTool.SetParams(params, true, false);
    ParamsToUI();
}

void PrintFilterCore::OnFrameChecked(int state)
{
    const bool on = state == Qt::Checked;
    if (on == params.frame)
        return;
    params.frame = on;
    placementTool.SetParams(params, true, false);
    ParamsToUI();
}

void PrintFilterCore::OnFrameSizeChanged(double x)
{
    params.frameWidth = x / UnitFactor(unit);
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnFrameColorChanged(DataStorage::ColorExchange colour)
{
    params.frameColor = colour.GetQColor(DataStorage::ColorExchange::ProfilePtr());
    placementTool.SetParams(params, true, false);
}

void PrintFilterCore::OnBgColorChanged(DataStorage::ColorExchange colour)
{
    params.background = colour.GetQColor(DataStorage::ColorExchange::ProfilePtr());
    UpdateFrame(true, true);
    placementTool.SetParams(params, true, false);
}

void PrintFilterCore::OnTabChanged(int index)
{
    // The tab's index is taken as the print mode itself, so the order of the tabs must match the
    // enum.
    params.layout = tPrintParams::printMode(index);
    placementTool.SetPrintMode(params.layout);
    // A custom offset is not carried over into a poster; the fit takes its place.
    if (params.placement == tPrintParams::CustomOffset && params.layout == tPrintParams::Poster)
        StartFitMode();
    UpdatePosterPages(false, false);
}

void PrintFilterCore::OnPosterPagesChanged(int n)
{
    if (n == params.posterPages)
        return;
    params.posterPages = n;
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnGlueChecked(int state)
{
    const bool on = state == Qt::Checked;
    if (on == params.glue)
        return;
    params.glue = on;
    UpdatePosterPages(false, true);
}

void PrintFilterCore::OnPosterGlueChanged(double x)
{
    const double width = x / UnitFactor(unit);
    // Compared in inches after the conversion, so showing a width that the record already holds
    // exactly changes nothing.
    if (width == params.glueWidth)
        return;
    params.glueWidth = width;
    UpdatePosterPages(false, true);
}

} // namespace Nuvra
