#include "transferworker.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

constexpr long kConnectTimeoutSeconds = 15;

struct CurlDeleter {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
using Curl = std::unique_ptr<CURL, CurlDeleter>;

struct Progress {
    TransferWorker *worker;
    std::atomic<bool> *abort;
    qint64 knownTotal = 0;
};

int onProgress(void *data, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    auto *progress = static_cast<Progress *>(data);
    if (progress->abort->load())
        return 1;
    const qint64 total = ultotal > 0 ? ultotal : dltotal > 0 ? dltotal : progress->knownTotal;
    const qint64 done = ulnow > 0 ? ulnow : dlnow;
    emit progress->worker->progress(done, total);
    return 0;
}

size_t writeToFile(char *data, size_t size, size_t count, void *file)
{
    const qint64 n = qint64(size * count);
    return static_cast<QSaveFile *>(file)->write(data, n) == n ? size_t(n) : 0;
}

size_t readFromFile(char *data, size_t size, size_t count, void *file)
{
    const qint64 n = static_cast<QFile *>(file)->read(data, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

Curl session(const FtpConfig &config, const QString &url)
{
    Curl curl(curl_easy_init());
    if (!curl)
        return curl;
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(curl.get(), CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, config.userName.toUtf8().constData());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, config.password.toUtf8().constData());
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TRANSFERTEXT, 0L);
    if (!config.passive)
        curl_easy_setopt(curl.get(), CURLOPT_FTPPORT, "-");
    return curl;
}

QString curlError(CURLcode code)
{
    return QString::fromUtf8(curl_easy_strerror(code));
}

} // namespace

QString storePath(const FtpConfig &config, const QString &remoteName)
{
    QString folder = config.ftpPath.trimmed();
    folder.replace(u'\\', u'/');
    while (folder.startsWith(u'/'))
        folder.remove(0, 1);
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return u'/' + (folder.isEmpty() ? QString() : folder + u'/') + remoteName;
}

QString storeUrl(const FtpConfig &config, const QString &remoteName)
{
    // Relative to the login folder, which is the root of the store.
    QStringList parts = storePath(config, remoteName).mid(1).split(u'/');
    QStringList encoded;
    for (const QString &part : parts)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(part));
    return QStringLiteral("ftp://%1:%2/%3").arg(config.host).arg(config.port).arg(encoded.join(u'/'));
}

TransferWorker::TransferWorker(std::shared_ptr<std::atomic<bool>> abortFlag)
    : m_abort(std::move(abortFlag))
{
}

void TransferWorker::login(const FtpConfig &config)
{
    Curl curl = session(config, storeUrl(config, QString()));
    if (!curl) {
        emit completed(FileTransfer::Operation::Login, false, QStringLiteral("curl"), 0);
        return;
    }
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    const CURLcode code = curl_easy_perform(curl.get());
    emit completed(FileTransfer::Operation::Login, code == CURLE_OK, code == CURLE_OK ? QString() : curlError(code), 0);
}

void TransferWorker::upload(const FtpConfig &config, const QString &localPath, const QString &remoteName)
{
    m_abort->store(false);
    QFile file(localPath);
    Curl curl = session(config, storeUrl(config, remoteName));
    if (!file.open(QIODevice::ReadOnly) || !curl) {
        emit completed(FileTransfer::Operation::Upload, false, file.errorString(), 0);
        return;
    }
    Progress progress{this, m_abort.get(), file.size()};
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &file);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &progress);
    const CURLcode code = curl_easy_perform(curl.get());
    emit completed(FileTransfer::Operation::Upload, code == CURLE_OK, code == CURLE_OK ? QString() : curlError(code),
                   file.size());
}

void TransferWorker::download(const FtpConfig &config, const QString &remoteName, const QString &targetPath)
{
    m_abort->store(false);
    // The old file stays untouched until the new one arrived whole.
    QSaveFile file(targetPath);
    Curl curl = session(config, storeUrl(config, remoteName));
    if (!file.open(QIODevice::WriteOnly) || !curl) {
        emit completed(FileTransfer::Operation::Download, false, file.errorString(), 0);
        return;
    }
    Progress progress{this, m_abort.get(), 0};
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &file);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &progress);
    const CURLcode code = curl_easy_perform(curl.get());
    const qint64 received = file.size();
    const bool ok = code == CURLE_OK && file.commit();
    if (!ok)
        file.cancelWriting();
    emit completed(FileTransfer::Operation::Download, ok, code == CURLE_OK ? file.errorString() : curlError(code),
                   received);
}

void TransferWorker::size(const FtpConfig &config, const QString &remoteName)
{
    Curl curl = session(config, storeUrl(config, remoteName));
    if (!curl) {
        emit completed(FileTransfer::Operation::Size, false, QStringLiteral("curl"), -1);
        return;
    }
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    const CURLcode code = curl_easy_perform(curl.get());
    curl_off_t length = -1;
    if (code == CURLE_OK)
        curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    emit completed(FileTransfer::Operation::Size, code == CURLE_OK && length >= 0,
                   code == CURLE_OK ? QString() : curlError(code), length);
}

void TransferWorker::remove(const FtpConfig &config, const QString &remoteName)
{
    Curl curl = session(config, storeUrl(config, QString()));
    if (!curl) {
        emit completed(FileTransfer::Operation::Delete, false, QStringLiteral("curl"), 0);
        return;
    }
    // Quote commands run before the directory change: the path is absolute.
    const QByteArray command = "DELE " + storePath(config, remoteName).toUtf8();
    curl_slist *commands = curl_slist_append(nullptr, command.constData());
    curl_easy_setopt(curl.get(), CURLOPT_QUOTE, commands);
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    const CURLcode code = curl_easy_perform(curl.get());
    curl_slist_free_all(commands);
    emit completed(FileTransfer::Operation::Delete, code == CURLE_OK, code == CURLE_OK ? QString() : curlError(code),
                   0);
}
