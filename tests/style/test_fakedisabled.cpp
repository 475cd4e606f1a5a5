/*
 * Marks a disabled panel so that it paints as enabled, and checks which of its children follow,
 * what they answer when asked for that state, and that removing the mark leaves no trace. The mark
 * works through palettes: the panel gets one whose Disabled group holds the Active colours, and
 * children inherit it unless they are disabled on their own or carry their own palette. The first
 * two tests check this in palette values and in painted pixels. The last one covers switching a
 * combo box between plain and editable.
 */
#include "style/stylemanager.h"
#include "style/widgetutilities.h"

#include "styleapplication.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace test_fakedisabled {

using Nuvra::Style::StyleManager;

// The members' order matters: the initialisers take &panel and then use ownDisabled and ownPalette
// as parents, so each parent must be constructed before its children. The panel owns them all
// through Qt's parent links, so the struct deletes nothing itself.
struct Panel
{
    QWidget panel;
    QPushButton* plain = new QPushButton(QStringLiteral("Plain"), &panel);
    QPushButton* ownDisabled = new QPushButton(QStringLiteral("Own"), &panel);
    QPushButton* belowOwn = new QPushButton(QStringLiteral("Below"), ownDisabled);
    QWidget* ownPalette = new QWidget(&panel);
    QPushButton* belowPalette = new QPushButton(QStringLiteral("Below palette"), ownPalette);

    Panel()
    {
        auto* layout = new QVBoxLayout(&panel);
        layout->addWidget(plain);
        layout->addWidget(ownDisabled);
        layout->addWidget(ownPalette);
        // An explicit setEnabled(false) is remembered by the widget itself, unlike the state that
        // plain merely takes over from a disabled parent. The tests need both kinds.
        ownDisabled->setEnabled(false);
        // Changing one role and setting the palette back is enough to make it the widget's own:
        // setPalette() raises WA_SetPalette.
        QPalette p = ownPalette->palette();
        p.setColor(QPalette::Button, Qt::magenta);
        ownPalette->setPalette(p);
    }
};

TEST(FakeDisabled, MarksAPanelSoItsWidgetsLookEnabled)
{
    Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
    const QPalette standard = QApplication::style()->standardPalette();
    Panel p;
    p.panel.setEnabled(false);
    StyleManager::SetFakeDisabled(&p.panel, 1);

    // Kept as a copy, because the second mark further down is compared with it.
    const QPalette fake = p.panel.palette();
    // The loop counts through the role numbers up to ToolTipText. Roles numbered after it, such as
    // PlaceholderText, are not compared.
    for (int role = QPalette::WindowText; role <= QPalette::ToolTipText; ++role)
        EXPECT_EQ(fake.color(QPalette::Disabled, QPalette::ColorRole(role)),
            standard.color(QPalette::Active, QPalette::ColorRole(role)))
            << role;
    EXPECT_EQ(p.panel.property("FakePalette").toInt(), 1);
    // A child disabled only through the panel inherits the enabled look and answers true.
    EXPECT_EQ(p.plain->palette().color(QPalette::Disabled, QPalette::ButtonText),
        standard.color(QPalette::Active, QPalette::ButtonText));
    EXPECT_TRUE(StyleManager::GetFakeDisabledState(p.plain, false));
    EXPECT_TRUE(StyleManager::GetFakeDisabledState(&p.panel, false));
    // A child disabled on its own keeps the disabled look, and so do its descendants.
    EXPECT_EQ(p.ownDisabled->palette().color(QPalette::Disabled, QPalette::ButtonText),
        standard.color(QPalette::Disabled, QPalette::ButtonText));
    EXPECT_FALSE(StyleManager::GetFakeDisabledState(p.ownDisabled, false));
    EXPECT_FALSE(StyleManager::GetFakeDisabledState(p.belowOwn, false));
    // A child with its own palette is left alone with everything below it.
    EXPECT_FALSE(p.ownPalette->property("FakePalette").isValid());
    // Magenta has to survive in the Active group too, so marking the panel must not rewrite any
    // part of a palette that a child set for itself.
    EXPECT_EQ(p.ownPalette->palette().color(QPalette::Active, QPalette::Button), QColor(Qt::magenta));
    EXPECT_FALSE(p.belowPalette->property("FakePalette").isValid());
    EXPECT_FALSE(p.belowPalette->testAttribute(Qt::WA_SetPalette));
    // A null widget is accepted and answers false here.
    EXPECT_FALSE(StyleManager::GetFakeDisabledState(nullptr, false));

    // A second mark keeps the first palette; removing restores the inherited palettes.
    QApplication::setPalette(QPalette(Qt::darkRed));
    // The application palette is dark red at this moment, so a mark that took its colours anew
    // from there would differ from fake.
    StyleManager::SetFakeDisabled(&p.panel, 1);
    EXPECT_EQ(p.panel.palette(), fake);
    // Put back before the mark is removed, so that the panel falls back to the standard palette
    // and later tests start from it.
    QApplication::setPalette(standard);
    StyleManager::SetFakeDisabled(&p.panel, -1);
    EXPECT_FALSE(p.panel.property("FakeDisabled").isValid());
    EXPECT_FALSE(p.panel.property("FakePalette").isValid());
    EXPECT_FALSE(p.ownDisabled->property("FakePalette").isValid());
    // With WA_SetPalette cleared the panel inherits again, rather than holding a fixed copy of the
    // old colours.
    EXPECT_FALSE(p.panel.testAttribute(Qt::WA_SetPalette));
    EXPECT_FALSE(StyleManager::GetFakeDisabledState(p.plain, false));
    // Removing a mark that is already gone does nothing, and 7, being neither 1 nor -1, sets no
    // mark.
    StyleManager::SetFakeDisabled(&p.panel, -1);
    StyleManager::SetFakeDisabled(&p.panel, 7);
    EXPECT_FALSE(p.panel.property("FakeDisabled").isValid());
}

// The style draws a fake-disabled check box as an enabled one, and a really disabled one greyed.
TEST(FakeDisabled, TheStyleDrawsMarkedWidgetsAsEnabled)
{
    Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
    // Each call builds its own panel and check box of the same size and text, so two pictures can
    // differ only through the two flags.
    auto render = [](bool disabled, bool marked) {
        QWidget panel;
        auto* layout = new QVBoxLayout(&panel);
        auto* box = new QCheckBox(QStringLiteral("Sharpen edges"), &panel);
        layout->addWidget(box);
        panel.resize(160, 40);
        panel.setEnabled(!disabled);
        if (marked)
            StyleManager::SetFakeDisabled(&panel, 1);
        return panel.grab().toImage();
    };
    const QImage enabled = render(false, false);
    const QImage disabled = render(true, false);
    const QImage fake = render(true, true);
    // Without this check the next one would also pass for a style that never greys anything.
    EXPECT_NE(enabled, disabled);
    EXPECT_EQ(enabled, fake);
}

TEST(FakeDisabled, EditableComboDoesNotCommitTypedText)
{
    Nuvra::Test::styleApplication();
    QComboBox combo;
    combo.addItems({ QStringLiteral("One"), QStringLiteral("Two") });
    combo.view(); // the popup exists already
    Nuvra::Style::setEditable(&combo, false, false);
    EXPECT_FALSE(combo.isEditable());
    Nuvra::Style::setEditable(&combo, true, false);
    ASSERT_TRUE(combo.isEditable());
    combo.show();
    combo.lineEdit()->setFocus();
    // The line edit starts with the current item, "One". Selecting it makes the typing replace it,
    // so the text becomes "Three" and not "OneThree".
    combo.lineEdit()->selectAll();
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("Three"));
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    // By default an editable combo box appends the typed text as a new item on Return, which would
    // make three. The count of two shows that the text stayed in the line edit only.
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.lineEdit()->text(), "Three");
    Nuvra::Style::setEditable(&combo, false, false);
    EXPECT_FALSE(combo.isEditable());
    EXPECT_EQ(combo.lineEdit(), nullptr);
    // Turning editing off must also withdraw the input method request, not just remove the line
    // edit.
    EXPECT_FALSE(combo.testAttribute(Qt::WA_InputMethodEnabled));
}

} // namespace test_fakedisabled
