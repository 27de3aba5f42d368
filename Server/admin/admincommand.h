#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// "Server --dir FOLDER admin ...": the administration from the command line, over the folder's
// database, with the window's checks. A server running on the folder is told to reload.
class AdminCommand
{
public:
    enum ExitCode { Done = 0, Refused = 1, Usage = 2 };

    AdminCommand(QString folder, int languageBase, QTextStream &out, QTextStream &err);

    // arguments: what follows "admin". The password is read from input when one is needed.
    int run(const QStringList &arguments, QTextStream &in);

    static QString helpText();

private:
    QTextStream &m_out;
    QTextStream &m_err;
    const QString m_folder;
    const int m_languageBase;
};
