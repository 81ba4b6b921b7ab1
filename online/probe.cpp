#include "probe.h"

#include "onlineaddresses.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <memory>

namespace lorvane {

namespace {

// Runs on the probe's own thread; returns within the deadline.
bool runRequest(const QUrl &url, QDeadlineTimer deadline) {
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", ProbeAccept);
    request.setRawHeader("User-Agent", ProbeUserAgent);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    const int remaining = int(deadline.remainingTime());
    if (remaining <= 0) return false;
    request.setTransferTimeout(remaining);

    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    // The body is read to its end and dropped, so a large one costs no memory.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [r = reply.get()] { r->skip(r->bytesAvailable()); });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(remaining);
    if (!reply->isFinished()) loop.exec();

    if (!reply->isFinished()) {
        reply->abort();
        return false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A cut-off body ends as an error, so NoError means the body arrived whole.
    return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

} // namespace

bool probeAddress(const QString &address, int timeLimitMs) {
    const QUrl url = webUrl(address);
    if (!url.isValid() || timeLimitMs <= 0) return false;
    const QDeadlineTimer deadline(timeLimitMs);
    bool ok = false;
    const std::unique_ptr<QThread> worker(
        QThread::create([&ok, url, deadline] { ok = runRequest(url, deadline); }));
    worker->start();
    worker->wait();
    return ok;
}

} // namespace lorvane
