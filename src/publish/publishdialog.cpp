/*
 * Runs the common part of a publishing dialog: the form, the network manager with its cookies, the
 * kept values, the sign-in page and the window's size. A show event starts a short timer and, if
 * needed, a read of the service's values from the credential store; OnShowBegins runs when both
 * are done. Values are then read from and written to m_kept in memory, with the store updated
 * behind it and older scrambled settings moved over on first read. Button and network signals lead
 * to slots, several of them empty here. Requests to fit the window to its text are gathered into
 * one deferred pass.
 */
#include "publish/publishdialog.h"

#include "publish/permanetworkcookiejar.h"
#include "publish/publishnetwork.h"
#include "publish/savethread.h"
#include "ui_publishui.h"

#include "gui/common/commontext.h"
#include "gui/common/screenfit.h"
#include "platform/appvars.h"
#include "platform/secrets/secretstore.h"
#include "platform/settingsstore.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QMovie>
#include <QtGui/QScreen>
#include <QtGui/QShowEvent>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace Nuvra::Publish {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("Nuvra::Publish", text);
}

// The services' store: its settings file and the credential store's entries bear these names.
const QString PublishApplication = QStringLiteral("Publish");

Platform::SecretStore::Group storeGroup(const ISettings&, const QString& group)
{
    return { AppVars::companyName(), PublishApplication, group };
}

} // namespace

PublishDialog::PublishDialog(QWidget* parent)
    : QDialog(parent, GUI::DialogWindowFlags)
    , imageBuffer(new QBuffer(&imageData))
    , settings(Platform::UserSettings(AppVars::companyName(), PublishApplication))
{
    ui = new Ui_publishui;
    ui->setupUi(this);
    GUI::keepOnScreen(this);
    ui->logoLabel->hide();
    ui->copyrightLabel->hide();
    ui->albumCheckBox->hide();
    // The form's placeholder is no name: an account answer that names nobody leaves the line empty.
    ui->usernameLabel->clear();
    ui->btnBack->setEnabled(false);
    ui->comboBox->setIconSize(QSize(0, 0));
    layout()->setSizeConstraint(QLayout::SetMinimumSize);

    loaderLabel = new QLabel(ui->webkitWidget);
    auto* movie = new QMovie(QStringLiteral(":/images/loader.gif"), QByteArray(), loaderLabel);
    loaderLabel->setMovie(movie);
    movie->start();
    loaderLabel->hide();

    // The dialog owns the manager and the manager owns the jar. The jar is filled before it is
    // attached, so the first request can already carry the kept cookies.
    network = new PublishNetworkAccessManager(this);
    cookieJar = new PermaNetworkCookieJar(network);
    cookieJar->LoadCookies();
    network->setCookieJar(cookieJar);

    connect(ui->btnLogin, &QPushButton::clicked, this, &PublishDialog::OnLoginPressed);
    connect(ui->btnUpload, &QPushButton::clicked, this, &PublishDialog::OnUploadPressed);
    connect(ui->btnCancel, &QPushButton::clicked, this, &PublishDialog::OnCancelPressed);
    connect(ui->btnFinish, &QPushButton::clicked, this, &PublishDialog::OnFinishPressed);
    connect(ui->btnEdit, &QPushButton::clicked, this, &PublishDialog::OnEditPressed);
    connect(ui->btnSignOut, &QPushButton::clicked, this, &PublishDialog::OnSignOut);
    connect(ui->btnBack, &QPushButton::clicked, this, &PublishDialog::OnBackPressed);
    connect(ui->albumCheckBox, &QCheckBox::stateChanged, this, &PublishDialog::OnNewAlbumChecked);
    connect(ui->comboBox, &QComboBox::currentIndexChanged, this, &PublishDialog::OnComboChanged);
    connect(network, &QNetworkAccessManager::finished, this, &PublishDialog::OnReplyFinished);
    connect(network, &QNetworkAccessManager::sslErrors, this, &PublishDialog::OnSslErrors);
    connect(ui->btnCopyAddress, &QPushButton::clicked, this,
        [this] { QGuiApplication::clipboard()->setText(ui->signInAddress->text()); });
    connect(&signIn, &BrowserSignIn::Authorized, this, [this] {
        clearSignInAddress();
        // The browser is done; what follows is the program's own, and it tells how that ends.
        ui->browserLabel->setText(translated("Connecting..."));
    });
    connect(&signIn, &BrowserSignIn::Failed, this, &PublishDialog::clearSignInAddress);
    clearSignInAddress();

    ui->textEdit->setPlainText(translated("Made with ").trimmed() + QLatin1Char(' ') + AppVars::companyName()
        + QLatin1Char(' ') + AppVars::applicationName());
    ui->comboLabel->hide();
    ui->comboBox->hide();

    QPalette framed = ui->pixmapLabel->palette();
    framed.setBrush(QPalette::All, QPalette::WindowText, palette().brush(QPalette::Inactive, QPalette::Dark));
    ui->pixmapLabel->setPalette(framed);
}

PublishDialog::~PublishDialog()
{
    // The jar still exists here: it goes with its parent, the network manager, once this body has
    // ended.
    cookieJar->SaveCookies();
    delete saveThread; // cancels and waits for an encoding still running
    delete imageBuffer;
    delete ui;
}

// Kept values ------------------------------------------------------------------------------------

QString PublishDialog::DecodeLegacyValue(const QString& stored)
{
    // Undoes EncodeLegacyValue: Base64 first, then the same XOR, since applying one key twice
    // gives the byte back. Whatever follows a zero character is dropped, both before decoding and
    // after it.
    QByteArray latin = stored.toLatin1();
    if (const qsizetype zero = latin.indexOf('\0'); zero >= 0)
        latin.truncate(zero);
    QByteArray bytes = QByteArray::fromBase64(latin);
    for (char& c : bytes)
        c = char(static_cast<unsigned char>(c) ^ LegacyScrambleKey);
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

// Works on the UTF-8 bytes, so that non-ASCII text survives; Base64 then turns the result into
// plain ASCII that a settings file can hold.
QString PublishDialog::EncodeLegacyValue(const QString& plain)
{
    QByteArray bytes = plain.toUtf8();
    for (char& c : bytes)
        c = char(static_cast<unsigned char>(c) ^ LegacyScrambleKey);
    return QString::fromLatin1(bytes.toBase64());
}

void PublishDialog::noteStoreResult(bool persistent)
{
    if (persistent || m_toldVolatile)
        return;
    m_toldVolatile = true;
    // The store answers late: what the label shows then (a failure, say) stays above the notice.
    const QString notice = translated("No credential store was found: you stay signed in only until the program ends.");
    const QString shown = ui->textLabel->text();
    ui->textLabel->setText(shown.isEmpty() ? notice : shown + QLatin1Char('\n') + notice);
    ui->textLabel->show();
}

void PublishDialog::loadKeptValues()
{
    // Copied, because the answer comes later and must be filed under the group that was asked for,
    // even if serviceName differs by then.
    const QString group = serviceName;
    Platform::SecretStore::instance().readGroup(
        storeGroup(settings, group), this, [this, group](const Platform::SecretStore::Result& result) {
            // Values written meanwhile are newer than those read.
            QMap<QString, QString>& kept = m_kept[group];
            for (auto it = result.values.begin(); it != result.values.end(); ++it)
                if (!kept.contains(it.key()))
                    kept.insert(it.key(), it.value());
            // Marked as loaded even when nothing was found: maybeBeginShow waits for this entry,
            // and the dialog would otherwise never begin.
            if (!m_loadedGroups.contains(group))
                m_loadedGroups.append(group);
            if (!result.persistent && !result.values.isEmpty())
                noteStoreResult(false);
            m_valuesLoaded = true;
            emit keptValuesReady();
            maybeBeginShow();
        });
}

// The value is in m_kept before the store is asked, so GetSettingValue returns it at once and a
// read still under way does not overwrite it. The store's answer serves only to show the notice
// when the value will not last.
void PublishDialog::PutSettingValue(const QString& group, const QString& key, const QString& value)
{
    m_kept[group].insert(key, value);
    Platform::SecretStore::instance().store(storeGroup(settings, group), key, value, this,
        [this](const Platform::SecretStore::Result& result) { noteStoreResult(result.persistent); });
}

// Looks in m_kept, then in the old settings, and falls back to the default. The credential store
// itself is not asked for a value: its values are found here once loadKeptValues has merged them.
QString PublishDialog::GetSettingValue(const QString& group, const QString& key, const QString& defaultValue)
{
    const auto kept = m_kept.constFind(group);
    if (kept != m_kept.constEnd() && kept->contains(key))
        return kept->value(key);

    settings.beginGroup(group);
    const bool legacy = settings.contains(key);
    const QString stored = legacy ? settings.value(key).toString() : QString();
    settings.endGroup();
    if (!legacy)
        return defaultValue;

    // Moved into the credential store; the settings lose it once the store holds it.
    const QString value = DecodeLegacyValue(stored);
    // From here on the value is answered from memory, so reading the key again does not start the
    // move to the store a second time.
    m_kept[group].insert(key, value);
    Platform::SecretStore::instance().store(
        storeGroup(settings, group), key, value, this, [this, group, key](const Platform::SecretStore::Result& result) {
            // Without a lasting store the settings entry stays, so the value is still there at the
            // next start and the move is tried again.
            if (result.persistent) {
                settings.beginGroup(group);
                settings.remove(key);
                settings.endGroup();
                settings.sync();
            }
            noteStoreResult(result.persistent);
        });
    return value;
}

// Clears a key from memory, the store and the settings; in memory and settings an empty key clears
// the whole group. The settings must lose it too, or GetSettingValue would find the old entry and
// bring it back.
void PublishDialog::RemoveSettingValue(const QString& group, const QString& key)
{
    if (key.isEmpty())
        m_kept.remove(group);
    else if (m_kept.contains(group))
        m_kept[group].remove(key);
    Platform::SecretStore::instance().remove(storeGroup(settings, group), key, this, nullptr);
    settings.beginGroup(group);
    settings.remove(key); // an empty key removes the whole group
    settings.endGroup();
    settings.sync();
}

void PublishDialog::PurgeCookiesForDomain(const QString& domain)
{
    cookieJar->purgeCookiesForDomain(domain);
}

// The label is placed by hand, so this has to run again when the page changes size. A page of 300
// x 100 with a loader of 32 x 32 puts it at 134, 34.
void PublishDialog::centreLoader()
{
    const QWidget* page = ui->webkitWidget;
    loaderLabel->move(page->width() / 2 - loaderLabel->width() / 2, page->height() / 2 - loaderLabel->height() / 2);
}

// Failures and the sign-in page ---------------------------------------------------------------------

void PublishDialog::KeepFailure(const QString& step, const QString& reason)
{
    // errorText keeps the English step, m_failureShown the translated one; both take the reason
    // unchanged. The step "Can't get token" with the reason "timeout" gives "Can't get token:
    // timeout"; without a reason the colon is left out.
    errorText = reason.isEmpty() ? step : step + QStringLiteral(": ") + reason;
    // The step is recorded in English; it is shown in the user's language where it has a translation.
    const QString shownStep = translated(step.toUtf8().constData());
    m_failureShown = reason.isEmpty() ? shownStep : shownStep + QStringLiteral(": ") + reason;
    signIn.Cancel();
    clearSignInAddress();
}

QString PublishDialog::FailureText() const
{
    return translated("An error occurred!") + QLatin1Char('\n') + m_failureShown;
}

// Returns false only when the address is refused. A browser that fails to open still gives true,
// since the page then shows the address for the user to open by hand.
bool PublishDialog::OpenSignInPage(const QUrl& url)
{
    if (!IsServiceUrl(url, serviceHosts) && !(IsLoopbackUrl(url) && IsAllowedRequestUrl(url))) {
        qCritical("Refused to open %s: not https on the service's hosts", qPrintable(url.toDisplayString()));
        return false;
    }
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        qWarning("No browser could be opened for the sign-in page");
    ui->browserLabel->setText(opened ? QCoreApplication::translate("publishui", "Continue in your browser")
                                     : translated("Your browser could not be opened."));
    ui->addressLabel->setText(opened ? translated("If no browser window opened, open this address in one:")
                                     : translated("Open this address in a browser to sign in:"));
    const QString address = url.toString(QUrl::FullyEncoded);
    ui->signInAddress->setText(address);
    ui->signInAddress->setCursorPosition(0);
    ui->addressLabel->show();
    ui->signInAddress->show();
    ui->btnCopyAddress->show();
    if (!opened) {
        // Selected whole, read from its start.
        ui->signInAddress->setSelection(int(address.size()), -int(address.size()));
        ui->signInAddress->setFocus();
    }
    return true;
}

void PublishDialog::clearSignInAddress()
{
    ui->browserLabel->setText(QCoreApplication::translate("publishui", "Continue in your browser"));
    ui->signInAddress->clear();
    ui->addressLabel->hide();
    ui->signInAddress->hide();
    ui->btnCopyAddress->hide();
}

// Showing ------------------------------------------------------------------------------------------

void PublishDialog::SetWebView(bool show)
{
    ui->webkitWidget->setVisible(show);
    ui->btnBack->setVisible(show);
    centreLoader();
    if (const QScreen* shown = screen()) {
        // The size each state asks for is cut to the screen first, so that the middle is its own.
        const QSize room = GUI::roomOnScreen(this);
        resize(std::min(width(), room.width()), std::min(height(), room.height()));
        const QRect area = shown->availableGeometry();
        // Uses the size just set, and the area's own origin for a screen beside the first: an area
        // at x 1920, 1920 wide, puts a dialog 300 wide at 1920 + 960 - 150 = 2730.
        move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - height() / 2);
    }
}

void PublishDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    centreLoader();
    scheduleFit();
}

bool PublishDialog::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // A changed text asks for a new layout; the size the state gave may no longer hold it.
    if (event->type() == QEvent::LayoutRequest)
        scheduleFit();
    return handled;
}

// Gathers requests into a single fit, run from the event loop rather than within the resize or
// layout event that asked for it.
void PublishDialog::scheduleFit()
{
    if (m_fitPending)
        return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the fit, whose own resize calls scheduleFit again; that request would be
        // lost with the flag still set. The chain ends because a fit that finds enough height does
        // not resize.
        m_fitPending = false;
        fitToText();
    });
}

void PublishDialog::fitToText()
{
    // The layout's minimum size leaves out the height that wrapped texts need at this width.
    QLayout* box = layout();
    if (!box || !box->hasHeightForWidth())
        return;
    // Never past the screen, which would then cut it back and ask for the same again.
    const int needed = std::min(box->totalMinimumHeightForWidth(width()), GUI::roomOnScreen(this).height());
    // Grows and never shrinks, so a larger height is kept: needing 140 at height 100 gives 140,
    // needing 80 leaves 100.
    if (needed > height())
        resize(width(), needed);
}

void PublishDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored, and
    // must not start the publishing over.
    if (event->spontaneous())
        return;
    scheduleFit();
    m_showTimerDone = false;
    m_showPending = true;
    if (!m_loadedGroups.contains(serviceName)) {
        m_valuesLoaded = false;
        loadKeptValues();
    }
    QTimer::singleShot(50, this, [this] {
        m_showTimerDone = true;
        maybeBeginShow();
    });
}

// Called from both the timer and the store's answer; whichever comes last passes the test.
// Clearing the flag first limits OnShowBegins to one run per show.
void PublishDialog::maybeBeginShow()
{
    if (!m_showPending || !m_showTimerDone || !m_loadedGroups.contains(serviceName))
        return;
    m_showPending = false;
    OnShowBegins();
}

bool PublishDialog::IncludesPrivateDetails() const
{
    return ui->privacyCheckBox->isChecked();
}

// The base's slots ---------------------------------------------------------------------------------

void PublishDialog::OnShowBegins() { }
void PublishDialog::OnFileSaved() { }
void PublishDialog::OnLoginPressed() { }
void PublishDialog::OnUploadPressed() { }
void PublishDialog::OnEditPressed() { }
void PublishDialog::OnBackPressed() { }
void PublishDialog::OnReplyFinished(QNetworkReply*) { }
void PublishDialog::OnSaveProgressUpdate() { }
void PublishDialog::OnSignOut() { }
void PublishDialog::OnLoadStarted()
{
    loaderLabel->show();
}
void PublishDialog::OnLoadFinished(bool)
{
    loaderLabel->hide();
}
void PublishDialog::reset() { }

void PublishDialog::OnCancelPressed()
{
    signIn.Cancel();
    reject();
}

void PublishDialog::OnFinishPressed()
{
    accept();
}

void PublishDialog::OnSslErrors(QNetworkReply*, const QList<QSslError>& errors)
{
    // No error is ignored: the reply fails, and the user sees why.
    if (errors.isEmpty())
        return;
    ui->textLabel->setText(errors.first().errorString());
    ui->textLabel->show();
}

void PublishDialog::OnUploadProgress(qint64 sent, qint64 total)
{
    // QProgressBar counts in int while the byte counts are 64-bit, so both numbers shrink by tens
    // until the total fits the limit. One pass turns 1234567 of 5000000 into 123456 of 500000,
    // practically the same share.
    while (total > UploadProgressLimit) {
        sent /= 10;
        total /= 10;
    }
    if (ui->progressBar->maximum() != total)
        ui->progressBar->setMaximum(int(total));
    // Set after the maximum, since QProgressBar ignores a value outside its range.
    ui->progressBar->setValue(int(sent));
}

void PublishDialog::OnNewAlbumChecked(int state)
{
    const bool checked = state == Qt::Checked;
    ui->comboBox->setEditable(checked);
    if (checked)
        ui->comboBox->setEditText(translated("New Album"));
}

void PublishDialog::OnComboChanged(int)
{
    // Choosing an item withdraws the new album: a ticked box changes state, and OnNewAlbumChecked
    // makes the list uneditable again.
    ui->albumCheckBox->setChecked(false);
}

void PublishDialog::linkClicked(const QUrl& url)
{
    BrowserSignIn::OpenInBrowser(url, serviceHosts);
}

} // namespace Nuvra::Publish
