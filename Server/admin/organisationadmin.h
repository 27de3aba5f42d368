#pragma once

#include "adminscope.h"
#include "calendaradmin.h"
#include "departmentadmin.h"
#include "namelistadmin.h"
#include "organisationquery.h"
#include "useradmin.h"

// Every administration operation over one database: what the window and the command line use.
class OrganisationAdmin
{
    AdminScope m_scope; // first: the parts below keep a reference to it

public:
    OrganisationAdmin(AdminScope::Runner runner, int languageBase, AdminObserver *observer = nullptr)
        : m_scope(std::move(runner), languageBase, observer)
    {
    }
    OrganisationAdmin(const OrganisationAdmin &) = delete;
    OrganisationAdmin &operator=(const OrganisationAdmin &) = delete;

    AdminScope &scope() { return m_scope; }
    QString text(int n) const { return m_scope.text(n); }

    DepartmentAdmin departments{m_scope};
    UserAdmin users{m_scope};
    NameListAdmin jobs{m_scope, NameList::Jobs};
    NameListAdmin levels{m_scope, NameList::Levels};
    NameListAdmin sendRights{m_scope, NameList::SendRights};
    OrganisationQuery query{m_scope};
    CalendarAdmin calendar{m_scope};
};
