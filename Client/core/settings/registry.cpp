/*
 * Stores settings as text in one INI file through QSettings, opening a new QSettings for each call
 * so nothing is cached between calls. Keys are normalized to slash-separated groups, and each
 * write leaves the file readable and writable by its owner only.
 */
#include "registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace settings {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Backslashes become slashes and outer separators are dropped: "\Login\" gives "Login", and
// "bob\Init" gives "bob/Init".
QString keyPath(const QString &key)
{
    QString path = key;
    path.replace(u'\\', u'/');
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString valuePath(const QString &key, const QString &name)
{
    const QString path = keyPath(key);
    // An empty key puts the value at the file's top level.
    return path.isEmpty() ? name : path + u'/' + name;
}

// The file is made before QSettings writes it, so that it never exists with wider rights.
bool prepareFile(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.close();
    }
    return file.setPermissions(kOwnerOnly);
}

} // namespace

QString defaultStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Vellum/Client.conf");
}

Registry::Registry(QString storePath)
    : m_path(std::move(storePath))
{
}

QString Registry::RegRead(const QString &name, const QString &key) const
{
    const QSettings store(m_path, QSettings::IniFormat);
    const QVariant value = store.value(valuePath(key, name));
    // A missing value is an invalid QVariant, which cannot convert, so it reads as empty.
    return value.canConvert<QString>() ? value.toString() : QString();
}

bool Registry::RegWrite(const QString &name, const QString &value, const QString &key)
{
    if (!prepareFile(m_path))
        return false;
    {
        QSettings store(m_path, QSettings::IniFormat);
        store.setValue(valuePath(key, name), value);
        // sync writes at once so that status reports a failed write; the inner scope closes the
        // store before the file's rights are set.
        store.sync();
        if (store.status() != QSettings::NoError)
            return false;
    }
    // Rewriting replaces the file; its rights are set again.
    return QFile::setPermissions(m_path, kOwnerOnly);
}

bool Registry::keyExists(const QString &key) const
{
    QSettings store(m_path, QSettings::IniFormat);
    store.beginGroup(keyPath(key));
    // Only values inside the group count; reading never creates the file or the group.
    return !store.allKeys().isEmpty();
}

bool Registry::RegDelete(const QString &name, const QString &key)
{
    // A missing file holds no value, so the value counts as removed and no file is created.
    if (!QFileInfo::exists(m_path))
        return true;
    QSettings store(m_path, QSettings::IniFormat);
    store.remove(valuePath(key, name));
    store.sync();
    return store.status() == QSettings::NoError && QFile::setPermissions(m_path, kOwnerOnly);
}

} // namespace settings
