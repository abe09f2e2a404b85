/*
 * Builds each GET request with the shared user agent, timeout and certificate settings, then stays
 * connected to the reply to decide on its redirects.
 */
#include "services/update_network.h"

#include "services/update_target.h"

#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

UpdateNetwork::UpdateNetwork(QString userAgent, QList<QSslCertificate> extraAuthorities, QObject* parent)
    : QObject(parent), manager_(this), userAgent_(std::move(userAgent)),
      extraAuthorities_(std::move(extraAuthorities))
{
    // Applies to the whole process, not just to this object's manager.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    manager_.setTransferTimeout(kTransferTimeoutMs);
}

QNetworkReply* UpdateNetwork::Get(const QUrl& address)
{
    if (!IsSecureAddress(address))
        return nullptr;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_);
    // Under this policy a redirected reply waits until redirectAllowed is emitted, so without the
    // handler connected below it would never go on.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setMaximumRedirectsAllowed(10);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Adds to the default authorities rather than replacing them, so ordinary servers still
    // verify.
    if (!extraAuthorities_.isEmpty())
        ssl.addCaCertificates(extraAuthorities_);
    request.setSslConfiguration(ssl);

    QNetworkReply* reply = manager_.get(request);
    // A redirect to plain http (or anything but https) ends the reply with
    // an error instead of being followed.
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& to) {
        if (IsSecureAddress(to))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    return reply;
}
