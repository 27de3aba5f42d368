/*
 * Copies a file into a folder and returns its name there, reusing an existing file with the same
 * bytes and otherwise taking the first free numbered name. A SHA-256 digest of the source is
 * compared with each candidate already in the folder to decide whether it can be reused.
 */
#include "usercopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace settingsdialog {

namespace {

// Gives an empty result when the file cannot be opened for reading.
QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

} // namespace

QString copyIntoFolder(const QString &source, const QString &folder)
{
    const QFileInfo from(source);
    if (!from.isFile() || !QDir().mkpath(folder))
        return {};
    const QDir target(folder);
    // When the folder already holds the source itself (both resolve to one canonical path),
    // copying would target the file onto itself, so its name is returned as it is.
    if (QFileInfo(target.filePath(from.fileName())).canonicalFilePath() == from.canonicalFilePath())
        return from.fileName();
    const QByteArray wanted = digest(source);
    // The names tried are "a.wav", then "a-2.wav", "a-3.wav"; a source "notes" without a suffix
    // gives "notes-2". After 999 names the result is empty.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? from.fileName()
                                    : QStringLiteral("%1-%2%3")
                                          .arg(from.completeBaseName())
                                          .arg(n)
                                          .arg(from.suffix().isEmpty() ? QString() : u'.' + from.suffix());
        const QString path = target.filePath(name);
        if (!QFileInfo::exists(path))
            return QFile::copy(source, path) ? name : QString();
        if (digest(path) == wanted)
            return name;
    }
    return {};
}

} // namespace settingsdialog
