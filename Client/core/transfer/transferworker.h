#pragma once

#include "filetransfer.h"

#include <QObject>

#include <atomic>
#include <memory>

// Runs the libcurl operations on the transfer thread, one after another in the order asked.
class TransferWorker : public QObject
{
    Q_OBJECT

public:
    explicit TransferWorker(std::shared_ptr<std::atomic<bool>> abortFlag);

    void login(const FtpConfig &config);
    void upload(const FtpConfig &config, const QString &localPath, const QString &remoteName);
    void download(const FtpConfig &config, const QString &remoteName, const QString &targetPath);
    void size(const FtpConfig &config, const QString &remoteName);
    void remove(const FtpConfig &config, const QString &remoteName);

signals:
    void progress(qint64 done, qint64 total);
    void completed(FileTransfer::Operation operation, bool ok, const QString &error, qint64 value);

private:
    std::shared_ptr<std::atomic<bool>> m_abort;
};

// "ftp://host:port/" followed by ftpPath and the name, each percent-encoded.
QString storeUrl(const FtpConfig &config, const QString &remoteName);
// The absolute path of a stored file for commands such as DELE.
QString storePath(const FtpConfig &config, const QString &remoteName);
