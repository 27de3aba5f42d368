#pragma once

#include <QObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;
class TransferWorker;

// Where the file store is and how to log in, from the accepted login.
struct FtpConfig {
    QString host;
    int port = 0;
    QString userName;
    QString password;
    QString ftpPath; // folder on the host; empty: "/"
    bool passive = true;
    bool enabled = false; // ClientFtp
    friend bool operator==(const FtpConfig &, const FtpConfig &) = default;
};

// The file-store session (IdFTP1) over libcurl on a worker thread: one operation at a time,
// progress and completion reported on the owner's thread.
class FileTransfer : public QObject
{
    Q_OBJECT

public:
    enum class Operation { Upload, Download, Size, Delete, Login };
    Q_ENUM(Operation)

    explicit FileTransfer(QObject *parent = nullptr);
    ~FileTransfer() override;

    void configure(const FtpConfig &config);
    const FtpConfig &config() const { return m_config; }
    void setPassive(bool passive);

    // TransferrignData: an upload or download is under way.
    bool TransferrignData() const { return m_transferring; }
    bool isBusy() const { return m_pending > 0; }

    // Each returns false when the store is off or another operation runs.
    bool LoginFTP();
    bool upload(const QString &localPath, const QString &remoteName);
    // Only the base name of the offered name is used; the file arrives under a temporary name
    // in the target folder and replaces the target only when complete.
    bool download(const QString &remoteName, const QString &targetPath);
    bool size(const QString &remoteName);
    bool remove(const QString &remoteName);
    void abort();

    // The base name of an offered file name, or empty when nothing safe remains.
    static QString safeBaseName(const QString &offered);
    // The URL of a stored file (ftpPath first).
    QString urlFor(const QString &remoteName) const;

signals:
    void transferStarted(Operation operation, qint64 total);
    // BytesToTransfer is total when the server announces no size.
    void transferProgress(qint64 done, qint64 total);
    void finished(Operation operation, bool ok, const QString &error);
    void sizeKnown(const QString &remoteName, qint64 size);
    void loggedIn(bool ok);
    // An operation starts before any login to the store succeeded under this configuration.
    void loggingIn();

private:
    bool begin(Operation operation);
    void done(FileTransfer::Operation operation, bool ok, const QString &error, qint64 value);

    FtpConfig m_config;
    QThread *m_thread;
    TransferWorker *m_worker;
    std::shared_ptr<std::atomic<bool>> m_abort;
    int m_pending = 0;
    bool m_transferring = false;
    bool m_storeLoginDone = false;
    bool m_storeLoginUnderway = false;
    QStringList m_sizeNames; // names of the size requests under way, oldest first
};

Q_DECLARE_METATYPE(FtpConfig)
