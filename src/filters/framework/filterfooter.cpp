/*
 * Sets up the footer's form, forwards the widgets' signals as the footer's own, and lets a mode
 * attach its slots by name through Connect.
 */
#include "filters/framework/filterfooter.h"

#include "gui/base/stylelink.h"
#include "ui_filterfooter.h"

namespace Nuvra::Document::Filters {

FilterFooter::FilterFooter(QWidget* parent)
    : QWidget(parent)
    , m_form(new Ui_FilterFooter)
{
    m_form->setupUi(this);
    connect(m_form->cbPreviewFixedBox, &QCheckBox::toggled, this, &FilterFooter::PreviewFixedBox);
    connect(m_form->buttonBox, &QDialogButtonBox::accepted, this, &FilterFooter::Accepted);
    connect(m_form->buttonBox, &QDialogButtonBox::rejected, this, &FilterFooter::Rejected);
    connect(m_form->bnRestoreDefaults, &QPushButton::clicked, this, &FilterFooter::DefaultsClicked);
    // The slot is looked up by its text at run time, so renaming Retranslate without this string
    // breaks the link with no compile error.
    GUI::StyleLink::connectLanguageChanged(this, SLOT(Retranslate()));
}

FilterFooter::~FilterFooter()
{
    // The widgets are children of this footer and are deleted by Qt; the form object that points
    // to them is not, so it is freed here.
    delete m_form;
}

void FilterFooter::SetSimpleMode(bool simple)
{
    m_form->cbPreviewFixedBox->setVisible(!simple);
    m_form->buttonBox->setVisible(!simple);
}

void FilterFooter::SetFixedBoxState(Qt::CheckState state)
{
    m_form->cbPreviewFixedBox->setCheckState(state);
}

void FilterFooter::Connect(const QObject* receiver, const char* acceptedSlot, const char* rejectedSlot,
    const char* defaultsSlot, const char* fixedBoxSlot)
{
    // Connections add up: a second call with the same receiver makes its slots run twice per
    // signal.
    if (acceptedSlot)
        connect(this, SIGNAL(Accepted()), receiver, acceptedSlot);
    if (rejectedSlot)
        connect(this, SIGNAL(Rejected()), receiver, rejectedSlot);
    if (defaultsSlot)
        connect(this, SIGNAL(DefaultsClicked()), receiver, defaultsSlot);
    if (fixedBoxSlot)
        connect(this, SIGNAL(PreviewFixedBox(bool)), receiver, fixedBoxSlot);
    else
        m_form->cbPreviewFixedBox->hide();
}

void FilterFooter::Retranslate()
{
    m_form->retranslateUi(this);
}

} // namespace Nuvra::Document::Filters
