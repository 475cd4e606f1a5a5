#pragma once

// A scripted loopback stand-in of the Twitter service, whose answers the tests change by its
// members, and the wait for the publisher to come to rest.

#include "mockservice.h"
#include "publisherharness.h"

#include "publish/twitter/twitterpublisher.h"

#include "support/oauth1mock.h"

#include <QtCore/QUrlQuery>

namespace test_twitter_support {

using Nuvra::Publish::TwitterPublisher;
using Nuvra::Test::MockAnswer;
using Nuvra::Test::MockFormPart;
using Nuvra::Test::MockRequest;
using test_publish_support::configureService;

// Given both to the mock and to the publisher's configuration, so the two sides sign and check
// with the same pair.
inline const QString kKey = QStringLiteral("TwitterKey0123456789Ab");
inline const QString kSecret = QStringLiteral("TwitterSecret0123456789abcdefghijklmnopqrs");

// The answer handler captures this, so the object must stay where it was made and outlive the
// requests.
struct TwitterStandIn
{
    Nuvra::Test::OAuth1Mock mock { kKey, kSecret };
    QString requestToken = QStringLiteral("twitter-request");
    // The slash here and the space, ampersand and equals sign in the access secret need
    // percent-encoding, so a publisher that does not decode the token answers signs wrongly.
    QString requestSecret = QStringLiteral("request/secret");
    QString verifier = QStringLiteral("twitter-verifier");
    QString accessToken = QStringLiteral("1234-twitter-access");
    QString accessSecret = QStringLiteral("access secret&=");
    QString callback;
    QByteArray configuration = "{\"characters_reserved_per_media\":23,\"photo_sizes\":{\"large\":{\"w\":800,\"h\":600,"
                               "\"resize\":\"fit\"},\"thumb\":{\"w\":150,\"h\":150}},\"short_url_length\":22}";
    int configurationStatus = 200;
    QByteArray account = "{\"id\":1234,\"name\":\"J\\u00f6rg Tester\",\"screen_name\":\"someone\"}";
    MockAnswer statusAnswer { 200,
        "{\"id\":99,\"text\":\"x\",\"entities\":{\"media\":[{\"id\":5,\"expanded_url\":"
        "\"https:\\/\\/twitter.mock\\/someone\\/status\\/99\\/photo\\/1\"}]}}",
        "application/json", {}, false };
    // Filled from the latest status request, with the parser's complaint in statusError.
    QList<MockFormPart> statusParts;
    QString statusError;
    QStringList badSignatures;

    TwitterStandIn()
    {
        mock.AddHost(QStringLiteral("api"));
        mock.answer = [this](MockRequest& request) { return serve(request); };
        configureService(QStringLiteral("Twitter"),
            { { QStringLiteral("consumer_key"), kKey }, { QStringLiteral("consumer_secret"), kSecret },
                { QStringLiteral("root"), mock.Root(QStringLiteral("api")) },
                { QStringLiteral("status_domain"), QStringLiteral("twitter.mock") } });
    }

    // Used for a failed signature and also for a wrong token or verifier in the last sign-in step,
    // so either can show up in the tests' signature check.
    MockAnswer refuse(MockRequest& request)
    {
        return mock.Refuse(
            request, badSignatures, "{\"errors\":[{\"code\":32,\"message\":\"Could not authenticate you.\"}]}");
    }

    MockAnswer serve(MockRequest& request)
    {
        const QString path = request.url.path();
        // Handled before the signature check, because a browser opens this page and its request is
        // not signed.
        if (path == QLatin1String("/oauth/authenticate")) {
            if (QUrlQuery(request.url).queryItemValue(QStringLiteral("oauth_token")) != requestToken)
                return { 400, "bad authentication request", "text/plain", {}, false };
            return Nuvra::Test::OAuth1Mock::RedirectToCallback(callback, requestToken, verifier);
        }
        if (!mock.Verify(request))
            return refuse(request);
        const QString token = mock.OAuthItem(request, "oauth_token");
        // False for the request token too: a sign-in that is only half done gets the 401 below.
        const bool signedIn = token == accessToken;
        const MockAnswer unknown { 401, "{\"errors\":[{\"code\":89,\"message\":\"Invalid or expired token.\"}]}",
            "application/json", {}, false };
        if (path == QLatin1String("/1.1/account/verify_credentials.json")) {
            if (!signedIn)
                return unknown;
            return { 200, account, "application/json", {}, false };
        }
        if (path == QLatin1String("/1.1/help/configuration.json"))
            return signedIn ? MockAnswer { configurationStatus, configuration, "application/json", {}, false }
                            : unknown;
        if (path == QLatin1String("/1.1/statuses/update_with_media.json")) {
            if (!signedIn)
                return unknown;
            // Parsed before the scripted answer is returned, so the tests can read the parts even
            // when the status is then refused.
            statusError = Nuvra::Test::ParseMultipart(request.headers.value("content-type"), request.body, statusParts);
            if (!statusError.isEmpty())
                return { 400, "bad form", "text/plain", {}, false };
            return statusAnswer;
        }
        if (path == QLatin1String("/oauth/request_token")) {
            callback = mock.OAuthItem(request, "oauth_callback");
            // The secret is part of the signing key of the next call, so it must be known before
            // that call is verified.
            mock.tokenSecrets.insert(requestToken, requestSecret);
            // A form-encoded body, not JSON: request/secret travels as request%2Fsecret.
            return { 200,
                ("oauth_token=" + requestToken + "&oauth_token_secret="
                    + QString::fromLatin1(QUrl::toPercentEncoding(requestSecret)) + "&oauth_callback_confirmed=true")
                    .toLatin1(),
                "text/html", {}, false };
        }
        if (path == QLatin1String("/oauth/access_token")) {
            if (token != requestToken || mock.OAuthItem(request, "oauth_verifier") != verifier)
                return refuse(request);
            mock.tokenSecrets.insert(accessToken, accessSecret);
            return { 200,
                ("oauth_token=" + accessToken + "&oauth_token_secret="
                    + QString::fromLatin1(QUrl::toPercentEncoding(accessSecret)) + "&user_id=1234&screen_name=someone")
                    .toLatin1(),
                "text/html", {}, false };
        }
        return { 404, {}, "text/plain", {}, false };
    }
};

// Returns the state even when the 30 seconds run out, so the caller's comparison fails with the
// state that was reached. Ready is also the state before an upload, so the click must have left it
// before this is called, or the wait could end at once.
inline TwitterPublisher::ePublisherState waitForRest(TwitterPublisher& dialog)
{
    Nuvra::Test::processUntil(
        [&] {
            const auto s = dialog.State();
            return s == TwitterPublisher::Ready || s == TwitterPublisher::LoginNeeded
                || s == TwitterPublisher::Published;
        },
        30000);
    return dialog.State();
}

} // namespace test_twitter_support
