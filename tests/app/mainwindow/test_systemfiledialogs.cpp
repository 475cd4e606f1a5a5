// The desktop's open and save dialogs (the widget form of QFileDialog) driven as a user would,
// through the registry calls the main window makes: the files chosen, the format a typed name
// picks, the option panel's own dialog and every way out of them.

#include "mainwindowfixture.h"

#include "app/mainwindow/systemfiledialogs.h"
#include "datastorage/qimage/qimagebridge.h"
#include "document/snapshots.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "formats/tiff/filesaveoptionstiff.h"
#include "platform/applicationsettings.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace test_systemfiledialogs {

using namespace Nuvra;
using namespace Nuvra::Document::FileFormat;

// Long enough for a first dialog under the sanitizers; reached only when a window never comes.
constexpr qint64 ModalTimeoutMs = 60000;

enum class Kind { FileDialog, Question, OptionPanel };

Kind kindOf(QWidget* window)
{
    if (qobject_cast<QFileDialog*>(window))
        return Kind::FileDialog;
    if (qobject_cast<QMessageBox*>(window))
        return Kind::Question;
    return Kind::OptionPanel;
}

const char* nameOf(Kind kind)
{
    switch (kind) {
    case Kind::FileDialog:
        return "file dialog";
    case Kind::Question:
        return "question";
    case Kind::OptionPanel:
        return "option panel";
    }
    return "?";
}

// Answers the modal windows of one exec(), in order. The dialogs run their own event loops, so
// the answers come from a timer inside them: each step waits until the active modal window is of
// its kind and ready, sets it up and returns the press that closes it (none while it is not ready).
// The press runs from a timer of its own, since it may open a further modal window whose loop
// must see this timer again. A window that no step expects, or a step that is never ready, fails
// the test and is rejected so that exec() returns.
class ModalScript
{
public:
    using Press = std::function<void()>;
    struct Step
    {
        Kind kind;
        std::function<Press(QDialog*)> act;
    };

    explicit ModalScript(std::vector<Step> steps)
        : m_steps(std::move(steps))
    {
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }

    bool finished() const { return m_next == m_steps.size() && !m_pressing; }

private:
    void tick()
    {
        if (m_pressing)
            return;
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        // A window pressed before may still show while its press unwinds (the question over a
        // file dialog returns into the dialog's accept, which then closes it): it is waited for.
        const bool closing = std::find(m_pressed.begin(), m_pressed.end(), window) != m_pressed.end()
            && m_clock.elapsed() <= ModalTimeoutMs;
        if (m_next == m_steps.size()) {
            if (closing)
                return;
            ADD_FAILURE() << "unexpected " << nameOf(kindOf(window)) << " \"" << window->windowTitle().toStdString()
                          << "\"";
            window->reject();
            return;
        }
        const Step& step = m_steps[m_next];
        if (kindOf(window) != step.kind) {
            if (closing)
                return;
            ADD_FAILURE() << "step " << m_next << " expected the " << nameOf(step.kind) << ", the "
                          << nameOf(kindOf(window)) << " came";
            m_next = m_steps.size();
            window->reject();
            return;
        }
        if (Press press = step.act(window)) {
            m_pressed.emplace_back(window);
            ++m_next;
            m_clock.restart();
            m_pressing = true;
            QTimer::singleShot(0, [this, press] {
                m_pressing = false;
                press();
            });
            return;
        }
        if (m_clock.elapsed() > ModalTimeoutMs) {
            ADD_FAILURE() << "step " << m_next << ": the " << nameOf(step.kind) << " never became ready";
            m_next = m_steps.size();
            window->reject();
        }
    }

    std::vector<Step> m_steps;
    std::vector<QPointer<QDialog>> m_pressed;
    size_t m_next = 0;
    bool m_pressing = false;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

// Types the name; presses Open or Save once the dialog lets it be pressed.
ModalScript::Press typeAndAccept(QDialog* window, const QString& name)
{
    auto* dialog = static_cast<QFileDialog*>(window);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!edit || !box) {
        ADD_FAILURE() << "not the widget form of the file dialog";
        return [dialog] { dialog->reject(); };
    }
    if (edit->text() != name)
        edit->setText(name);
    QPointer<QPushButton> button = box->button(
        dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
    if (!button || !button->isEnabled())
        return {};
    return [button] {
        if (button)
            button->click();
    };
}

ModalScript::Step rejectFileDialog()
{
    return { Kind::FileDialog, [](QDialog* dialog) -> ModalScript::Press { return [dialog] { dialog->reject(); }; } };
}

ModalScript::Step answerQuestion(QMessageBox::StandardButton answer)
{
    return { Kind::Question, [answer](QDialog* window) -> ModalScript::Press {
                QAbstractButton* button = static_cast<QMessageBox*>(window)->button(answer);
                return [button] { button->click(); };
            } };
}

ModalScript::Step answerPanel(bool accept, std::function<void(QDialog*)> choose = {})
{
    return { Kind::OptionPanel, [accept, choose](QDialog* dialog) -> ModalScript::Press {
                if (choose)
                    choose(dialog);
                if (accept)
                    return [dialog] { dialog->accept(); };
                return [dialog] { dialog->reject(); };
            } };
}

// A smooth picture, so that every format stores it without complaint.
QImage picture()
{
    QImage image(64, 48, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(4 * x, 5 * y, 128));
    return image;
}

class SystemFileDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::mainWindowApplication();
        // The widget form, whatever the desktop offers, so that the test can drive it.
        m_nativeDialogs = !QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
        ASSERT_TRUE(dir.isValid());
        registry.SetSilentMode(true);
        registry.SetDialogFactory(std::make_shared<SystemFileDialogFactory>());
        ASSERT_TRUE(DataStorage::QImage2DataStorage(plane, picture(), false, false));
    }
    void TearDown() override { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, !m_nativeDialogs); }

    QString writeFile(const QString& name) const
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(picture().save(path, "PNG"));
        return path;
    }
    QString filterOf(const char* extension) const
    {
        return QString::fromUtf8(
            registry.GetCodec(QString::fromLatin1(extension), FileFormatManager::ActionSave, 0, true)->FilterString());
    }
    SaveOptionsPtr askSave(const QString& proposedName, std::vector<ModalScript::Step> steps)
    {
        const ModalScript script(std::move(steps));
        Document::snapshots_t snapshots;
        SaveOptionsPtr options = registry.GetSaveOptions(nullptr, dir.filePath(proposedName), snapshots, plane);
        EXPECT_TRUE(script.finished());
        return options;
    }

    QTemporaryDir dir;
    FileFormatManager registry;
    DataStorage::PixelPlane plane;

private:
    bool m_nativeDialogs = true;
};

struct OpenCase
{
    const char* name;
    const char* start; // relative to the test's folder
    bool single;
    const char* typed; // null: cancel
    std::vector<const char*> expected;
};

TEST_F(SystemFileDialogs, OpenDialogReturnsTheChosenFilesFromTheStartFolder)
{
    const std::vector<OpenCase> cases {
        { "one existing file", "", true, "a.png", { "a.png" } },
        { "several when not single", "", false, "\"a.png\" \"sub/b.png\"", { "a.png", "sub/b.png" } },
        { "cancel returns nothing", "", true, nullptr, {} },
        { "a subfolder as start", "sub", true, "b.png", { "sub/b.png" } },
        // A file as the start names its folder and is chosen already.
        { "a file as start", "sub/b.png", true, "", { "sub/b.png" } },
    };
    writeFile(QStringLiteral("a.png"));
    writeFile(QStringLiteral("sub/b.png"));
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString start = dir.filePath(QString::fromLatin1(c.start));
        const QString startFolder = QFileInfo(start).isDir() ? start : QFileInfo(start).absolutePath();
        const ModalScript script(
            { { Kind::FileDialog, [&](QDialog* window) -> ModalScript::Press {
                   auto* dialog = static_cast<QFileDialog*>(window);
                   EXPECT_EQ(dialog->directory().absolutePath(), QDir(startFolder).absolutePath());
                   EXPECT_EQ(dialog->fileMode(), c.single ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
                   // Every format's patterns are offered at once first.
                   const QString all = dialog->selectedNameFilter();
                   EXPECT_TRUE(all.contains(QStringLiteral("*.png")) && all.contains(QStringLiteral("*.jpg"))
                       && all.contains(QStringLiteral("*.tif")))
                       << all.toStdString();
                   if (!c.typed)
                       return [dialog] { dialog->reject(); };
                   // Empty: what the dialog shows chosen.
                   const QString typed = *c.typed
                       ? QString::fromLatin1(c.typed)
                       : dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                   return typeAndAccept(dialog, typed);
               } } });
        const QStringList chosen = registry.GetOpenFileNames(nullptr, start, c.single);
        EXPECT_TRUE(script.finished());
        QStringList expected;
        for (const char* name : c.expected)
            expected << dir.filePath(QString::fromLatin1(name));
        EXPECT_EQ(chosen, expected);
    }
}

struct SaveCase
{
    const char* name;
    const char* proposed; // the name the main window proposes; its suffix preselects a filter
    const char* filter; // the filter chosen in the dialog, by extension; null: as proposed
    const char* typed; // null: the file dialog is cancelled
    std::optional<QMessageBox::StandardButton> replace; // the answer to "replace?" when it comes
    std::optional<bool> acceptPanel; // the answer to the option panel when it comes
    const char* format; // the format's default extension; null: no record
    const char* target; // the record's file name
};

// The start of each format's files, to tell which one was written.
QByteArray magicOf(const QString& extension)
{
    if (extension == QLatin1String("png"))
        return QByteArray("\x89PNG", 4);
    if (extension == QLatin1String("jpg"))
        return QByteArray("\xFF\xD8\xFF", 3);
    if (extension == QLatin1String("tif"))
        return QByteArray("II*\0", 4);
    if (extension == QLatin1String("bmp"))
        return QByteArray("BM", 2);
    return {};
}

TEST_F(SystemFileDialogs, SaveDialogPicksTheFormatByTheNameThenAsksItsPanel)
{
    using Q = QMessageBox;
    const std::vector<SaveCase> cases {
        { "png by suffix", "photo.jpg", nullptr, "out.png", {}, true, "png", "out.png" },
        { "jpeg by suffix", "photo.png", nullptr, "out.jpg", {}, true, "jpg", "out.jpg" },
        { "tiff by suffix", "photo.png", nullptr, "out.tif", {}, true, "tif", "out.tif" },
        { "bmp by suffix", "photo.png", nullptr, "out.bmp", {}, true, "bmp", "out.bmp" },
        { "upper-case suffix", "photo.png", nullptr, "OUT.JPEG", {}, true, "jpg", "OUT.JPEG" },
        { "the suffix beats the filter", "photo.png", "tif", "out.jpg", {}, true, "jpg", "out.jpg" },
        { "no suffix takes the filter's", "photo.png", "tif", "out", {}, true, "tif", "out.tif" },
        { "no suffix, proposed filter", "photo.jpg", nullptr, "out", {}, true, "jpg", "out.jpg" },
        { "a suffix of no format takes the filter's", "photo.png", "jpg", "trip 2.5", {}, true, "jpg", "trip 2.5.jpg" },
        { "panel cancelled cancels the save", "photo.png", nullptr, "out.tif", {}, false, nullptr, nullptr },
        { "file dialog cancelled", "photo.png", nullptr, nullptr, {}, {}, nullptr, nullptr },
        // The dialog asks about the typed name; "No" leaves it open, and it is then cancelled.
        { "typed name of a file: kept", "photo.png", nullptr, "old.png", Q::No, {}, nullptr, nullptr },
        { "typed name of a file: replaced", "photo.png", nullptr, "old.png", Q::Yes, true, "png", "old.png" },
        // The amended name is asked about as well; "No" there ends the save.
        { "amended name of a file: kept", "photo.png", nullptr, "old", Q::No, {}, nullptr, nullptr },
        { "amended name of a file: replaced", "photo.png", nullptr, "old", Q::Yes, true, "png", "old.png" },
    };
    const QString old = writeFile(QStringLiteral("old.png"));
    QFile oldFile(old);
    ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = oldFile.readAll();
    oldFile.close();
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ModalScript::Step> steps;
        if (!c.typed) {
            steps.push_back(rejectFileDialog());
        } else {
            steps.push_back({ Kind::FileDialog, [&](QDialog* window) -> ModalScript::Press {
                                 auto* dialog = static_cast<QFileDialog*>(window);
                                 EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
                                 EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
                                 if (c.filter)
                                     dialog->selectNameFilter(filterOf(c.filter));
                                 return typeAndAccept(dialog, QString::fromLatin1(c.typed));
                             } });
            if (c.replace)
                steps.push_back(answerQuestion(*c.replace));
            // The file dialog's own question, when declined, leaves it open.
            if (c.replace == Q::No && QFileInfo(QString::fromLatin1(c.typed)).suffix().size())
                steps.push_back(rejectFileDialog());
            if (c.acceptPanel)
                steps.push_back(answerPanel(*c.acceptPanel));
        }
        const SaveOptionsPtr options = askSave(QString::fromLatin1(c.proposed), std::move(steps));
        if (!c.format) {
            EXPECT_FALSE(options);
            continue;
        }
        if (!options || !options->format) {
            ADD_FAILURE() << "no record";
            continue;
        }
        EXPECT_STREQ(options->format->DefaultExtension(), c.format);
        EXPECT_EQ(options->targetPath, dir.filePath(QString::fromLatin1(c.target)));
        EXPECT_FALSE(options->optionsPanel.isNull()) << "the panel belongs to the record until it is saved";
        // The record saves what its name says.
        EXPECT_TRUE(registry.Save(options, nullptr)) << registry.lastError.toStdString();
        QFile written(options->targetPath);
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.read(4).startsWith(magicOf(QString::fromLatin1(c.format))));
        written.close();
        // The next case starts from the same folder.
        if (options->targetPath == old)
            EXPECT_TRUE(picture().save(old, "PNG"));
        else
            QFile::remove(options->targetPath);
    }
    // No declined question or cancel touched the file.
    ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(oldFile.readAll(), oldBytes);
}

// The panel's controls write into the record: an accepted panel's choice is saved with and kept
// for the next save, a cancelled one leaves the stored choices as they were.
TEST_F(SystemFileDialogs, OptionPanelChoicesReachTheRecordOnlyWhenAccepted)
{
    Nuvra::Platform::SettingsStore& store = Platform::ApplicationSettings::store();
    const QString qualityKey = QStringLiteral("FileOptions/Jpeg/Quality");
    store.setValue(qualityKey, 77);
    const auto setQuality = [](int quality) {
        return [quality](QDialog* dialog) {
            auto* spin = dialog->findChild<QSpinBox*>(QStringLiteral("spinBoxQ"));
            ASSERT_TRUE(spin);
            spin->setValue(quality);
        };
    };
    const auto saveAs = [&](const char* name) {
        return ModalScript::Step { Kind::FileDialog,
            [name](QDialog* dialog) { return typeAndAccept(dialog, QString::fromLatin1(name)); } };
    };

    EXPECT_FALSE(askSave(QStringLiteral("photo.jpg"), { saveAs("q.jpg"), answerPanel(false, setQuality(31)) }));
    EXPECT_EQ(store.value(qualityKey).toInt(), 77);

    const SaveOptionsPtr jpeg
        = askSave(QStringLiteral("photo.jpg"), { saveAs("q.jpg"), answerPanel(true, setQuality(42)) });
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(static_cast<const FileSaveOptionsJpeg&>(*jpeg).quality, 42u);
    EXPECT_EQ(store.value(qualityKey).toInt(), 42);

    const SaveOptionsPtr tiff = askSave(QStringLiteral("photo.png"),
        { saveAs("lzw.tif"), answerPanel(true, [](QDialog* dialog) {
             auto* lzw = dialog->findChild<QRadioButton*>(QStringLiteral("radioButtonLZW"));
             ASSERT_TRUE(lzw);
             ASSERT_TRUE(lzw->isEnabled());
             lzw->click();
             QDir().mkpath(Nuvra::Test::testPath("screenshots"));
             EXPECT_TRUE(dialog->grab().save(Nuvra::Test::testPath("screenshots", u"/systemdialog-save-tiff.png")));
         }) });
    ASSERT_TRUE(tiff);
    EXPECT_EQ(static_cast<const FileSaveOptionsTiff&>(*tiff).compression, FileSaveOptionsTiff::CompressionLZW);
    store.remove(qualityKey);
}

} // namespace test_systemfiledialogs
