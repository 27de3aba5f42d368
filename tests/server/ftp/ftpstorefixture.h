#pragma once

#include "ftpserver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

struct ClientRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// A running file store over a fresh FILES folder, and the real FTP clients that talk to it.
class FtpStoreTest : public ::testing::Test
{
protected:
    static constexpr const char *userName = "gowl";
    static constexpr const char *password = "quelpa";

    void SetUp() override;
    void TearDown() override;

    void restartWith(const FtpLimits &limits);
    QString filesFolder() const { return m_dir.filePath(QStringLiteral("FILES")); }
    QString url(const QString &path) const;

    void writeFile(const QString &relativePath, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relativePath) const;
    bool exists(const QString &relativePath) const;
    QString localPath(const QString &relativePath) const { return m_dir.filePath(relativePath); }
    QStringList logLines();

    static QByteArray randomBytes(qsizetype size);

    ClientRun run(const QString &program, const QStringList &arguments, const QByteArray &input = {}) const;
    // curl logged in with the account, unless the arguments bring their own -u.
    ClientRun curl(QStringList arguments) const;
    ClientRun lftp(const QString &commands) const;
    // Python code run after a prelude that defines login() (an ftplib.FTP logged in to the store),
    // connect() (greeted only), HOST and PORT.
    ClientRun python(const QString &code) const;

    TFTPServer m_server;

private:
    void start(const FtpLimits &limits);

    QTemporaryDir m_dir;
    std::mutex m_logMutex;
    QStringList m_log;
};
