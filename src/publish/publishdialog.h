#pragma once

// The modal dialog in which the user publishes the current result to one web service, and the base
// of the services' publishers: the form, the network with its cookie jar, the values each service
// keeps, the sign-in in the user's browser and the encoding of the image for upload.
//
// While the user signs in, the dialog shows the sign-in page's address to copy, and says so when
// the browser could not be opened; Cancel ends the sign-in at any time. A failure is shown with
// its reason (what the network, the service or the browser said) below "An error occurred!", and
// the dialog grows to show a wrapped text whole.
//
// Tokens and other kept values live in the desktop's credential store, never in a file: the
// dialog reads a service's values once when it is shown (the publisher's first work waits for
// them) and keeps them in memory; writes reach the store on its own thread. Values that earlier
// versions kept scrambled in the publishing settings are read once, moved into the store and
// taken out of the settings. Without a credential store the values last until the program ends,
// and the dialog says so.

#include "base/settings.h"
#include "publish/browsersignin.h"
#include "publish/oauth.h"

#include <QtCore/QBuffer>
#include <QtCore/QMap>
#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtNetwork/QSslError>
#include <QtWidgets/QDialog>

#include <memory>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class Ui_publishui;

#include "document/scriptableptr.h"

namespace Nuvra::Document {
class MetaData;
}
namespace Nuvra::DataStorage {
class DataPyramid;
}

namespace Nuvra::Publish {

class PermaNetworkCookieJar;
class SaveThread;

class PublishDialog : public QDialog
{
    Q_OBJECT

public:
    // The one-byte key of the scrambled values of earlier versions.
    static constexpr unsigned char LegacyScrambleKey = 0x5A;
    static constexpr int UploadProgressLimit = 8000000;

    explicit PublishDialog(QWidget* parent = nullptr);
    ~PublishDialog() override;

    // The image to publish; the pyramid must outlive the dialog's run.
    void SetDataSource(
        const Document::shared_ptr<Document::MetaData>& metaData, const DataStorage::DataPyramid& pyramid);
    void StartSaving();
    // Waits for the encoded file while the dialog stays responsive; false (with the reason shown)
    // when there is no file to upload.
    bool WaitSaving();

    ISettings& GetSettings() { return settings; }
    void PutSettingValue(const QString& group, const QString& key, const QString& value);
    QString GetSettingValue(const QString& group, const QString& key, const QString& defaultValue);
    void RemoveSettingValue(const QString& group, const QString& key);
    void PurgeCookiesForDomain(const QString& domain);
    void SetWebView(bool show);

    // The service's hosts: only https URLs on them are opened from replies.
    void SetServiceHosts(const QStringList& hosts) { serviceHosts = hosts; }
    // The scrambled form of earlier versions (for reading only; exposed for tests).
    static QString DecodeLegacyValue(const QString& stored);
    static QString EncodeLegacyValue(const QString& plain);

    // Whether the user allowed location and camera details in the upload.
    bool IncludesPrivateDetails() const;

    // The last failure as recorded: the failed step's English text and, after ": ", its reason;
    // empty when there is none.
    QString ErrorText() const { return errorText; }

    QByteArray encodedImage() const { return imageData; }
    QString encodedFormat() const { return imageFormat; }
    QString encodingError() const { return saveError; }

public slots:
    virtual void OnShowBegins();
    virtual void OnFileSaved();
    virtual void OnLoginPressed();
    virtual void OnUploadPressed();
    virtual void OnCancelPressed();
    virtual void OnFinishPressed();
    virtual void OnEditPressed();
    virtual void OnBackPressed();
    virtual void OnReplyFinished(QNetworkReply* reply);
    virtual void OnSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    virtual void OnUploadProgress(qint64 sent, qint64 total);
    virtual void OnSaveProgressUpdate();
    virtual void OnSignOut();
    virtual void OnNewAlbumChecked(int state);
    virtual void OnComboChanged(int index);
    virtual void OnLoadStarted();
    virtual void OnLoadFinished(bool ok);
    // Opens the URL in the user's browser when it is https on the service's hosts.
    virtual void linkClicked(const QUrl& url);
    virtual void reset();

signals:
    // The service's kept values have been read (the first OnShowBegins follows).
    void keptValuesReady();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Keeps a failure and ends the sign-in: `step` is the English text of what failed, `reason`
    // what the network, the service or the browser said (empty when nothing was said).
    void KeepFailure(const QString& step, const QString& reason = QString());
    // "An error occurred!" and below it the failed step, translated, with its reason.
    QString FailureText() const;
    // Opens the sign-in page in the user's browser when it is https on the service's hosts (or
    // loopback) and shows its address to copy; when no browser opens, the dialog says so and the
    // sign-in goes on waiting for the address to be opened by hand. False when the page is refused.
    bool OpenSignInPage(const QUrl& url);

    Ui_publishui* ui = nullptr;
    QString imageFormat;
    QString imageTitle;
    QString serviceName;
    QNetworkAccessManager* network = nullptr;
    int maxUploadWidth = 0;
    int maxUploadHeight = 0;
    QLabel* loaderLabel = nullptr;
    QByteArray imageData;
    QBuffer* imageBuffer = nullptr;
    SaveThread* saveThread = nullptr;
    const DataStorage::DataPyramid* pyramid = nullptr;
    QNetworkReply* currentReply = nullptr;
    PermaNetworkCookieJar* cookieJar = nullptr;
    Document::shared_ptr<Document::MetaData> metaData;
    // The services' store, kept by the application for the whole run.
    ISettings& settings;
    QStringList serviceHosts;
    QString saveError;
    QString errorText;
    BrowserSignIn signIn;

private:
    void clearSignInAddress();
    void scheduleFit();
    void fitToText();
    void loadKeptValues();
    void maybeBeginShow();
    void noteStoreResult(bool persistent);
    void centreLoader();

    QMap<QString, QMap<QString, QString>> m_kept; // group -> key -> value
    QStringList m_loadedGroups;
    QString m_failureShown;
    bool m_fitPending = false;
    bool m_showTimerDone = false;
    bool m_valuesLoaded = false;
    bool m_showPending = false;
    bool m_toldVolatile = false;
};

} // namespace Nuvra::Publish
