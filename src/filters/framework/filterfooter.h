#pragma once

// The row at the bottom of an effect mode's parameter panel: "Preview Fixed Box", "Restore
// Defaults" and OK/Cancel. It only relays its controls' signals under names of its own, so a
// mode connects to the footer and never to the form's widgets; OK normally computes the
// full-size result and accepts, Cancel discards. GUI thread only.

#include <QtWidgets/QWidget>

class Ui_FilterFooter;

namespace Nuvra::Document::Filters {

class FilterFooter : public QWidget
{
    Q_OBJECT

public:
    explicit FilterFooter(QWidget* parent = nullptr);
    ~FilterFooter() override;

    // Hides the check box and OK/Cancel for a panel that is not a filter's own; "Restore
    // Defaults" stays.
    void SetSimpleMode(bool simple);
    // A change of the check box's state is relayed as PreviewFixedBox.
    void SetFixedBoxState(Qt::CheckState state);
    // Each signal is connected only when its slot (a SLOT() text) is given; without a fixed-box
    // slot the check box is hidden.
    void Connect(const QObject* receiver, const char* acceptedSlot, const char* rejectedSlot, const char* defaultsSlot,
        const char* fixedBoxSlot);

Q_SIGNALS:
    void PreviewFixedBox(bool on);
    void DefaultsClicked();
    void Accepted();
    void Rejected();

public Q_SLOTS:
    void Retranslate();

private:
    Ui_FilterFooter* m_form;
};

} // namespace Nuvra::Document::Filters
