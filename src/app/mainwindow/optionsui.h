#pragma once

// The modal Preferences dialog: it shows the stored preferences when it opens and writes them all
// back on OK, where it also applies the language and, when they changed, the style and the
// interface scale. Cancel stores nothing; Default only puts the controls to their defaults.
//
// Values read from the stores are checked for their type: one that is no value of the key's type
// is reported and its default shown; numbers are clamped by the controls and written back
// clamped. GUI thread only.

#include "base/settings.h"

#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

#include <memory>

class Ui_OptionsUIClass;

namespace Nuvra {

class OptionsUI : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char* StyleKey = "Style";
    static constexpr const char* UIScaleKey = "UIScale";
    static constexpr const char* InitZoomKey = "InitZoom";
    static constexpr const char* PreviewSizeKey = "ParvexLentiko/Option/PreviewSize";
    static constexpr const char* PenAlphaKey = "PenAlpha";
    static constexpr const char* RecentCountKey = "recentCount";
    static constexpr const char* SystemFileDialogKey = "SystemFileDialog";
    static constexpr const char* LockPanelKey = "Topbar/LockPanel";
    static constexpr const char* ShowHintsKey = "showHints";

    static constexpr int DefaultPreviewSize = 500;
    static constexpr int MinPreviewSize = 200;
    static constexpr int MaxPreviewSize = 1000;
    static constexpr int PreviewSizeStep = 50;
    static constexpr double DefaultPenAlpha = 0.6;
    static constexpr int MinOpacity = 20;
    static constexpr int MaxOpacity = 100;
    static constexpr int DefaultRecentCount = 10;
    static constexpr int MinRecentCount = 5;
    static constexpr int MaxRecentCount = 30;
    static constexpr int RecentCountStep = 5;

    explicit OptionsUI(QWidget* parent = nullptr);
    ~OptionsUI() override;

    Ui_OptionsUIClass& form() const { return *m_form; }

    // A stored value of the key's type, else (reported when present) the default.
    static bool readBool(const ISettings& store, const char* key, bool fallback);
    static int readInt(const ISettings& store, const char* key, int fallback);
    static double readDouble(const ISettings& store, const char* key, double fallback);
    static QString readString(const ISettings& store, const char* key, const QString& fallback);

public slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnReset_clicked();

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    // Names, on each scale that this screen cannot hold, the scale it is shown at instead.
    void markLimitedScales();
    void selectTheme(const QString& style);

    std::unique_ptr<Ui_OptionsUIClass> m_form;
    QString m_openedStyle;
    double m_openedScale = 0;
};

} // namespace Nuvra
