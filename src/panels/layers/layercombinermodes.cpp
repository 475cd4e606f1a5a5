// The blend-mode lists of the panels: the combiner's modes in their combo boxes. The model
// declares the function with the combiner; it is defined here, above the widgets.

#include "document/layercombiner.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtWidgets/QComboBox>

#include <algorithm>

namespace Nuvra::Document {

namespace {

// The combo box's blocks of modes; code 0 stands for a separator.
struct ModeItem
{
    // Stored as the item's user data, which is how the choice is read back; a mode with code 0
    // would turn into a separator.
    int code;
    const char* name;
};

// Kept out of the table because Pass Through is listed on request, ahead of the other modes and
// with its own separator.
constexpr const char* PassThroughName = QT_TRANSLATE_NOOP("Combiners", "Pass Through");
constexpr const char* DissolveName = QT_TRANSLATE_NOOP("Combiners", "Dissolve");

constexpr ModeItem ModeItems[] = {
    { LayerCombiner::Normal, QT_TRANSLATE_NOOP("Combiners", "Normal") },
    { LayerCombiner::Dissolve, DissolveName },
    { 0, nullptr },
    { LayerCombiner::Darken, QT_TRANSLATE_NOOP("Combiners", "Darken") },
    { LayerCombiner::Multiply, QT_TRANSLATE_NOOP("Combiners", "Multiply") },
    { LayerCombiner::ColorBurn, QT_TRANSLATE_NOOP("Combiners", "Color Burn") },
    { 0, nullptr },
    { LayerCombiner::Lighten, QT_TRANSLATE_NOOP("Combiners", "Lighten") },
    { LayerCombiner::Screen, QT_TRANSLATE_NOOP("Combiners", "Screen") },
    { LayerCombiner::ColorDodge, QT_TRANSLATE_NOOP("Combiners", "Color Dodge") },
    { LayerCombiner::LinearDodge, QT_TRANSLATE_NOOP("Combiners", "Linear Dodge") },
    { 0, nullptr },
    { LayerCombiner::Overlay, QT_TRANSLATE_NOOP("Combiners", "Overlay") },
    { LayerCombiner::SoftLight, QT_TRANSLATE_NOOP("Combiners", "Soft Light") },
    { LayerCombiner::HardLight, QT_TRANSLATE_NOOP("Combiners", "Hard Light") },
    { 0, nullptr },
    { LayerCombiner::Difference, QT_TRANSLATE_NOOP("Combiners", "Difference") },
    { LayerCombiner::Exclusion, QT_TRANSLATE_NOOP("Combiners", "Exclusion") },
    { LayerCombiner::Subtract, QT_TRANSLATE_NOOP("Combiners", "Subtract") },
    { LayerCombiner::Divide, QT_TRANSLATE_NOOP("Combiners", "Divide") },
};

// Bits of the box's "typeTag": what its list was filled for (0 before the first filling).
enum : int { TagFilled = 1, TagPassThrough = 2, TagNoDissolve = 4 };
const char* const TypeTagProperty = "typeTag";

QString modeText(const char* name)
{
    return QCoreApplication::translate("Combiners", name);
}

int indexOfMode(const QComboBox* box, int mode)
{
    // The modes are found by the code stored in UserRole, not by text, so translation does not
    // matter; -1 when the mode is not listed.
    return box->findData(mode, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void fillModes(QComboBox* box, bool withPassThrough, bool withoutDissolve)
{
    box->clear();
    if (withPassThrough) {
        box->addItem(QIcon(), modeText(PassThroughName), int(LayerCombiner::PassThrough));
        box->insertSeparator(box->count());
    }
    for (const ModeItem& item : ModeItems) {
        if (item.code == 0)
            box->insertSeparator(box->count());
        else if (item.code != LayerCombiner::Dissolve || !withoutDissolve)
            box->addItem(QIcon(), modeText(item.name), item.code);
    }
}

// Turns a list filled for `stored` into one for the wanted lists without rebuilding it.
void amendModes(QComboBox* box, int stored, bool withPassThrough, bool withoutDissolve)
{
    const bool passThroughListed = stored & TagPassThrough;
    if (withPassThrough && !passThroughListed) {
        box->insertItem(0, QIcon(), modeText(PassThroughName), int(LayerCombiner::PassThrough));
        box->insertSeparator(1);
    } else if (!withPassThrough && passThroughListed) {
        // Twice index 0: with the mode gone, its separator has moved up to the top.
        box->removeItem(0);
        box->removeItem(0);
    }
    // This bit is set for the absence of Dissolve, hence the negation.
    const bool dissolveListed = !(stored & TagNoDissolve);
    if (dissolveListed && withoutDissolve) {
        const int at = indexOfMode(box, LayerCombiner::Dissolve);
        if (at >= 0)
            box->removeItem(at);
    } else if (!dissolveListed && !withoutDissolve) {
        // Goes right after Normal, its place in the table. With Pass Through and its separator
        // ahead, Normal is at 2 and Dissolve lands at 3.
        box->insertItem(
            indexOfMode(box, LayerCombiner::Normal) + 1, QIcon(), modeText(DissolveName), int(LayerCombiner::Dissolve));
    }
}

} // namespace

void LayerCombiner::ModesToComboBox(QComboBox* box, bool withPassThrough, eMode mode)
{
    ModesToComboBox(box, withPassThrough, false, mode);
}

// Fills the list, or changes as little of it as needed, and selects the mode. The tag stored on
// the box tells a later call which list is there already.
void LayerCombiner::ModesToComboBox(QComboBox* box, bool withPassThrough, bool withoutDissolve, eMode mode)
{
    // A list with Pass Through and Dissolve gets 1 + 2 = 3, one without either 1 + 4 = 5;
    // TagFilled keeps the tag of a filled box from being 0.
    const int tag = TagFilled | (withPassThrough ? TagPassThrough : 0) | (withoutDissolve ? TagNoDissolve : 0);
    // A box not filled before has no such property, and the invalid QVariant converts to 0.
    const int stored = box->property(TypeTagProperty).toInt();
    if (stored == tag && box->count() > 0) {
        if (box->currentData(Qt::UserRole) == QVariant(int(mode)))
            return;
        // A mode that is not listed gives -1, which would clear the selection; the first entry is
        // taken instead.
        box->setCurrentIndex(std::max(indexOfMode(box, mode), 0));
        return;
    }

    // Clearing and inserting move the current index, and listeners such as
    // CombinerUI::OnBlendModeChanged would take each move for a choice.
    box->blockSignals(true);
    if (stored != 0 && box->count() > 0)
        amendModes(box, stored, withPassThrough, withoutDissolve);
    else
        fillModes(box, withPassThrough, withoutDissolve);
    box->setProperty(TypeTagProperty, tag);
    // Lets the popup show the whole list without scrolling.
    box->setMaxVisibleItems(box->count());
    box->blockSignals(false);
    // Outside the block: the selection is announced.
    box->setCurrentIndex(std::max(indexOfMode(box, mode), 0));
}

} // namespace Nuvra::Document
