#pragma once

#include "adminresult.h"
#include "useradmin.h"

#include <QString>
#include <QVector>

class AdminScope;

struct DepartmentRow {
    int id = 0;
    int parentId = 0;
    QString name;
    int orderNumber = 0;
};

// The departments and users in use, in the order the server loads them.
class OrganisationQuery
{
public:
    explicit OrganisationQuery(AdminScope &scope);

    AdminResult departments(QVector<DepartmentRow> *rows);
    AdminResult users(QVector<UserRow> *rows);

private:
    AdminScope &m_scope;
};
