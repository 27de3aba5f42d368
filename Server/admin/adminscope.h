#pragma once

#include "adminresult.h"

#include "dbresult.h"
#include "dbcontext.h"

#include <QString>
#include <QVector>

#include <functional>

// What a running server does around the administration's changes; the command line has none
// and tells the server to reload instead.
class AdminObserver
{
public:
    virtual ~AdminObserver() = default;
    // Before these users' records are removed: their sessions end first.
    virtual void endSessions(const QVector<int> &userIds) = 0;
    // After a change was committed: the organisation in memory follows it.
    virtual void organisationChanged() = 0;
};

// What every administration operation works through: the database, the server's language for
// the refusals, and the running server's organisation when there is one.
class AdminScope
{
public:
    using Runner = std::function<DbResult(const DbOperation &)>;

    AdminScope(Runner runner, int languageBase, AdminObserver *observer = nullptr);

    QString text(int n) const;

    // Runs a change in one transaction; it returns the id to report and refuses by throwing
    // AdminRefusal. A committed change is passed on to the observer.
    AdminResult change(const std::function<int(DbContext &)> &operation);
    // Runs reads without a transaction; they may refuse too.
    AdminResult read(const DbOperation &operation);
    void endSessions(const QVector<int> &userIds);

private:
    Runner m_runner;
    int m_languageBase;
    AdminObserver *m_observer;
};
