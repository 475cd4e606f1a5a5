/*
 * Gives buttons their texts and icons from two constant tables, and windows their flags.
 * setCommonText() translates at the call, so it has to be called again after a change of language.
 * iconByPrefix() walks the table of states and fetches each image through loadPixmapForButton().
 */
#include "gui/common/commontext.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

namespace Nuvra::GUI {

namespace {
// One button's untranslated texts. The hints are keys such as HINT_Run, which Qt shows as they
// stand where a translation lacks them.
struct Entry
{
    const char* caption;
    const char* hint;
};
// Indexed by CommonButton; the home page's caption comes from its own context.
constexpr Entry Entries[] = {
    { "", "" },
    { QT_TRANSLATE_NOOP("CommonText", "Load image from file"), QT_TRANSLATE_NOOP("CommonText", "HINT_LoadImage") },
    { QT_TRANSLATE_NOOP("CommonText", "Save result image into file"),
        QT_TRANSLATE_NOOP("CommonText", "HINT_SaveImage") },
    { QT_TRANSLATE_NOOP("CommonText", "Print result image on printer"), QT_TRANSLATE_NOOP("CommonText", "HINT_Print") },
    { QT_TRANSLATE_NOOP("CommonText", "Help"), QT_TRANSLATE_NOOP("CommonText", "HINT_Help") },
    { QT_TRANSLATE_NOOP("CommonText", "About the program"), QT_TRANSLATE_NOOP("CommonText", "HINT_Info") },
    { QT_TRANSLATE_NOOP("CommonText", "Apply the result to the image"), QT_TRANSLATE_NOOP("CommonText", "HINT_Apply") },
    { QT_TRANSLATE_NOOP("CommonText", "Preferences"), QT_TRANSLATE_NOOP("CommonText", "BTN_OPTION_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Run"), QT_TRANSLATE_NOOP("CommonText", "HINT_Run") },
    { QT_TRANSLATE_NOOP("CommonText", "Undo"), QT_TRANSLATE_NOOP("CommonText", "BTN_UNDO_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Redo"), QT_TRANSLATE_NOOP("CommonText", "BTN_REDO_HINT") },
    { "", "" },
    { QT_TRANSLATE_NOOP("CommonText", "Batch processing"), QT_TRANSLATE_NOOP("CommonText", "BTN_BATCH_HINT") },
    { QT_TRANSLATE_NOOP("CommonText", "Share"), QT_TRANSLATE_NOOP("CommonText", "BTN_SHARE_HINT") },
};
// 14 rows for the codes 0 to 13. A new code needs its row at the same position: the bound is
// checked, the order is not.
constexpr int EntryCount = int(sizeof(Entries) / sizeof(Entries[0]));

struct StateImage
{
    const char* suffix;
    QIcon::Mode mode;
    QIcon::State state;
};
// The pressed image stands for both Normal and Active, so that hovering does not change the look
// of a button that is on.
constexpr StateImage StateImages[] = {
    { "-normal.png", QIcon::Normal, QIcon::Off },
    { "-pressed.png", QIcon::Normal, QIcon::On },
    { "-pressed.png", QIcon::Active, QIcon::On },
    { "-hot.png", QIcon::Active, QIcon::Off },
    { "-disabled.png", QIcon::Disabled, QIcon::Off },
    { "-pressed-disabled.png", QIcon::Disabled, QIcon::On },
};
} // namespace

void setCommonText(QAbstractButton* button, CommonButton code)
{
    QString caption;
    QString hint;
    // Handled apart, as this code's row in the table is blank. The name goes in after the
    // translation, so each language can place %1 where it fits. The hint stays empty, which clears
    // an earlier status tip.
    if (code == CommonHomePage) {
        caption = QCoreApplication::translate("MacMenu", "%1 home page...").arg(QString::fromLatin1(ProductName));
    } else if (code > CommonNone && code < EntryCount) {
        caption = QCoreApplication::translate("CommonText", Entries[code].caption);
        hint = QCoreApplication::translate("CommonText", Entries[code].hint);
    }
    if (!button)
        return;
    button->setText(QString());
    button->setToolTip(caption);
    button->setStatusTip(hint);
}

QPixmap loadPixmapForButton(const QString& name)
{
    QPixmap pixmap(QStringLiteral(":/png/Resources/") + name);
    if (pixmap.isNull())
        pixmap.load(QStringLiteral(":/png/") + name);
    return pixmap;
}

QIcon iconByPrefix(const QString& prefix)
{
    QIcon icon;
    for (const StateImage& image : StateImages) {
        // A state without an image is skipped; QIcon then falls back on the pixmaps it has.
        const QPixmap pixmap = loadPixmapForButton(prefix + QLatin1String(image.suffix));
        if (!pixmap.isNull())
            icon.addPixmap(pixmap, image.mode, image.state);
    }
    return icon;
}

// Replaces all the window's flags, and Qt hides a visible window when they are set: call this
// before show(), or show the window again.
void fixWindowFlags(QWidget* widget)
{
    if (widget)
        widget->setWindowFlags(CommonWindowFlags);
}

void fixWindowIcon(QWidget*) { }

} // namespace Nuvra::GUI
