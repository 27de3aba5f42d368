#include "filetransfer.h"

#include "transferworker.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <curl/curl.h>

#include <mutex>

namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

FileTransfer::FileTransfer(QObject *parent)
    : QObject(parent)
    , m_thread(new QThread(this))
    , m_abort(std::make_shared<std::atomic<bool>>(false))
{
    initialiseCurl();
    qRegisterMetaType<FtpConfig>();
    m_worker = new TransferWorker(m_abort);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &TransferWorker::progress, this, &FileTransfer::transferProgress, Qt::QueuedConnection);
    connect(m_worker, &TransferWorker::completed, this, &FileTransfer::done, Qt::QueuedConnection);
    m_thread->setObjectName(QStringLiteral("file store"));
    m_thread->start();
}

FileTransfer::~FileTransfer()
{
    m_abort->store(true);
    m_thread->quit();
    m_thread->wait();
}

void FileTransfer::configure(const FtpConfig &config)
{
    if (m_transferring)
        abort();
    m_config = config;
    m_storeLoginDone = false;
}

void FileTransfer::setPassive(bool passive)
{
    m_config.passive = passive;
}

bool FileTransfer::begin(Operation operation)
{
    if (!m_config.enabled || m_config.host.isEmpty())
        return false;
    const bool transfer = operation == Operation::Upload || operation == Operation::Download;
    if (transfer) {
        if (m_transferring)
            return false;
        m_transferring = true;
    }
    ++m_pending;
    // Every operation logs in to the store; the first one of a session may take a while.
    if (!m_storeLoginDone && !m_storeLoginUnderway) {
        m_storeLoginUnderway = true;
        emit loggingIn();
    }
    return true;
}

void FileTransfer::done(Operation operation, bool ok, const QString &error, qint64 value)
{
    m_pending = std::max(0, m_pending - 1);
    m_storeLoginUnderway = false;
    m_storeLoginDone = m_storeLoginDone || ok;
    switch (operation) {
    case Operation::Upload:
    case Operation::Download: m_transferring = false; break;
    case Operation::Size:
        if (ok)
            emit sizeKnown(m_sizeNames.isEmpty() ? QString() : m_sizeNames.takeFirst(), value);
        else if (!m_sizeNames.isEmpty())
            m_sizeNames.removeFirst();
        break;
    case Operation::Login: emit loggedIn(ok); break;
    case Operation::Delete: break;
    }
    emit finished(operation, ok, error);
}

bool FileTransfer::LoginFTP()
{
    if (!begin(Operation::Login))
        return false;
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, c = m_config] { w->login(c); }, Qt::QueuedConnection);
    return true;
}

bool FileTransfer::upload(const QString &localPath, const QString &remoteName)
{
    const QString name = safeBaseName(remoteName);
    if (name.isEmpty() || !QFileInfo(localPath).isFile() || !begin(Operation::Upload))
        return false;
    emit transferStarted(Operation::Upload, QFileInfo(localPath).size());
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, c = m_config, localPath, name] { w->upload(c, localPath, name); },
        Qt::QueuedConnection);
    return true;
}

bool FileTransfer::download(const QString &remoteName, const QString &targetPath)
{
    const QString name = safeBaseName(remoteName);
    if (name.isEmpty() || targetPath.isEmpty() || !begin(Operation::Download))
        return false;
    emit transferStarted(Operation::Download, 0);
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, c = m_config, name, targetPath] { w->download(c, name, targetPath); },
        Qt::QueuedConnection);
    return true;
}

bool FileTransfer::size(const QString &remoteName)
{
    const QString name = safeBaseName(remoteName);
    if (name.isEmpty() || !begin(Operation::Size))
        return false;
    m_sizeNames.append(remoteName);
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, c = m_config, name] { w->size(c, name); }, Qt::QueuedConnection);
    return true;
}

bool FileTransfer::remove(const QString &remoteName)
{
    const QString name = safeBaseName(remoteName);
    if (name.isEmpty() || !begin(Operation::Delete))
        return false;
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, c = m_config, name] { w->remove(c, name); }, Qt::QueuedConnection);
    return true;
}

void FileTransfer::abort()
{
    if (m_transferring)
        m_abort->store(true);
}

QString FileTransfer::safeBaseName(const QString &offered)
{
    QString name = offered;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1).trimmed();
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f:*?\"<>|]"));
    if (name.contains(control) || name == u"." || name == u".." || name.isEmpty())
        return {};
    // Device names that some systems treat specially are never written.
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(name).hasMatch())
        return {};
    return name;
}

QString FileTransfer::urlFor(const QString &remoteName) const
{
    return storeUrl(m_config, remoteName);
}
