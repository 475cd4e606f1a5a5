#pragma once

// The publishing dialogs in a language of the program, as the running program shows them: its own
// translations and Qt's, from the build's translations folder, installed before a dialog is made.
// Also the check that a dialog shows its status line whole.

#include "support/guiapplication.h"
#include "support/testpaths.h"

#include <QtCore/QTranslator>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test_publish_support {

class UiLanguage
{
public:
    explicit UiLanguage(const QString& language)
    {
        for (const QString& name : { QStringLiteral("lentiko_"), QStringLiteral("qt_") }) {
            auto translator = std::make_unique<QTranslator>();
            const QString file = Nuvra::Test::testPath("translations", u"/") + name + language + QStringLiteral(".qm");
            // English has no catalogue of Qt's own: its texts are English already.
            if (!translator->load(file)) {
                EXPECT_TRUE(name == QLatin1String("qt_") && language == QLatin1String("en")) << file.toStdString();
                continue;
            }
            QCoreApplication::installTranslator(translator.get());
            m_translators.push_back(std::move(translator));
        }
    }
    ~UiLanguage()
    {
        for (const auto& translator : m_translators)
            QCoreApplication::removeTranslator(translator.get());
    }
    UiLanguage(const UiLanguage&) = delete;
    UiLanguage& operator=(const UiLanguage&) = delete;

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

// The status line is shown whole: the dialog has the height that its wrapped text needs.
inline void expectWholeStatusLine(QWidget* dialog)
{
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("textLabel"));
    ASSERT_NE(label, nullptr);
    // The dialog fits itself once the layout has had its turn.
    Nuvra::Test::processUntil([&] { return label->height() >= label->heightForWidth(label->width()); }, 2000);
    EXPECT_TRUE(label->isVisible());
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    const QRect inDialog(label->mapTo(dialog, QPoint()), label->size());
    EXPECT_TRUE(dialog->rect().contains(inDialog)) << label->text().toStdString();
}

} // namespace test_publish_support
