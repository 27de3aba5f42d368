#pragma once

#include "adminresult.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class AdminOutput;
class OrganisationAdmin;

// One command of the command line, ready to run.
struct AdminCommandPlan {
    bool changes = false; // tell a running server to reload afterwards
    bool printsId = false; // an add prints the new id
    bool needsPassword = false; // read from standard input before running
    std::function<AdminResult(OrganisationAdmin &, AdminOutput &, const QString &password)> execute;
};

// The words after "admin": options anywhere, then family, verb and operands.
class AdminArguments
{
public:
    explicit AdminArguments(const QStringList &arguments);

    bool wantsHelp() const { return m_help; }
    bool json() const { return m_json; }
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    AdminCommandPlan plan() const { return m_plan; }

private:
    bool split(const QStringList &arguments);
    void build();
    void buildDepartment(const QString &verb);
    void buildUser(const QString &verb);
    void buildNameList(const QString &family, const QString &verb);
    void buildSendRights(const QString &verb);
    void buildCalendar(const QString &verb);
    bool expect(int operands, const QStringList &options);
    bool number(const QString &text, int *value);
    bool option(const QString &name, int *value);

    QStringList m_words;
    QHash<QString, QString> m_options;
    bool m_help = false;
    bool m_json = false;
    QString m_error;
    AdminCommandPlan m_plan;
};
