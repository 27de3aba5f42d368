#pragma once

#include <serverconfig.h>

#include <QString>

#include <memory>

// A PostgreSQL cluster of one test's own, which the test may stop and start without
// disturbing other tests. It needs root (the cluster runs as the postgres user) and
// TARNLY_PG_BIN, the folder of initdb and pg_ctl.
class PrivatePgCluster
{
public:
    // Null, with the reason, when no private cluster can be made here.
    static std::unique_ptr<PrivatePgCluster> create(QString *skipReason);
    ~PrivatePgCluster();
    PrivatePgCluster(const PrivatePgCluster &) = delete;
    PrivatePgCluster &operator=(const PrivatePgCluster &) = delete;

    bool start();
    bool stop();
    // Restarts the cluster answering TLS with this certificate and key (PEM files).
    bool enableTls(const QString &certificateFile, const QString &keyFile);

    // A configuration that reaches the cluster's "postgres" database.
    TServerConfig config(const QString &serverFolder) const;

private:
    PrivatePgCluster() = default;
    bool runAsPostgres(const QString &program, const QStringList &arguments) const;

    QString m_bin;
    QString m_root;
    QString m_password;
    int m_port = 0;
    bool m_running = false;
    QString m_tlsOptions;
};
