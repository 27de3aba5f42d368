#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// The site's commands of the command line: "admin backup FILE", "admin restore FILE [--force]"
// and "admin migrate --to FOLDER-OR-INI". Exit codes as AdminCommand's.
class SiteCommand
{
public:
    SiteCommand(QString folder, int languageBase, QTextStream &out, QTextStream &err);

    // True when the words after "admin" name one of these commands.
    static bool handles(const QStringList &arguments);
    static QString helpText();

    int run(const QStringList &arguments);

private:
    int backup(const QString &archive);
    int restore(const QString &archive, bool force);
    int migrate(const QString &target);
    int usage(const QString &error);
    QString text(int n) const;

    QTextStream &m_out;
    QTextStream &m_err;
    const QString m_folder;
    const int m_languageBase;
};
