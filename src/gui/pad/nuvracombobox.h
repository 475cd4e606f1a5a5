#pragma once

// A combo box that announces when its list closes, and that switches to and from editable mode
// without tying the end of an edit to the selection of a matching item.

#include <QtWidgets/QComboBox>

class NuvraComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void hidePopup() override;
    // Replaces QComboBox::setEditable for this class.
    void setEditable(bool editable);

signals:
    void popupHided();
};
