/*
 * Turns the words of an admin command line into m_plan, which holds three flags and a lambda that
 * later runs against an OrganisationAdmin and writes to an AdminOutput. split sorts the arguments
 * into operand words, the --help and --json switches, and value options. build then dispatches on
 * the family word and the verb word to a build function. That function checks operands and options
 * and captures the parsed values in the lambda. Problems are left in m_error, and a command that
 * matches no verb ends as an unknown command.
 */
#include "adminarguments.h"

#include "adminoutput.h"
#include "admintexts.h"
#include "organisationadmin.h"

#include <QRegularExpression>

namespace {

// Only these names may take a value; any other --name is refused in split, so a misspelt option
// never passes silently.
const QStringList kValueOptions{QStringLiteral("parent"), QStringLiteral("dept"), QStringLiteral("job"),
                                QStringLiteral("level"),  QStringLiteral("send"), QStringLiteral("board"),
                                QStringLiteral("code"),   QStringLiteral("name")};
const QStringList kUserFields{QStringLiteral("job"), QStringLiteral("level"), QStringLiteral("send"),
                              QStringLiteral("board")};

} // namespace

AdminArguments::AdminArguments(const QStringList &arguments)
{
    // --help anywhere skips build, which leaves m_plan and m_error as they were.
    if (split(arguments) && !m_help)
        build();
}

bool AdminArguments::split(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &word = arguments[i];
        if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            m_help = true;
        } else if (word == QLatin1String("--json")) {
            m_json = true;
        } else if (word.startsWith(QLatin1String("--")) && word.size() > 2) {
            QString name = word.mid(2);
            QString value;
            // --name=value keeps the value in the same word; otherwise the next argument is taken
            // even if it starts with --. For example, "--parent --json" stores "--json" as the
            // value of parent.
            if (const qsizetype equals = name.indexOf(u'='); equals >= 0) {
                value = name.mid(equals + 1);
                name.truncate(equals);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                m_error = QStringLiteral("option --%1 needs a value").arg(name);
                return false;
            }
            if (!kValueOptions.contains(name)) {
                m_error = QStringLiteral("unknown option --") + name;
                return false;
            }
            m_options.insert(name, value);
        } else {
            // Any other word, including single-dash words other than -h, is an operand; words 0
            // and 1 are the family and the verb.
            m_words.append(word);
        }
    }
    return true;
}

bool AdminArguments::expect(int operands, const QStringList &options)
{
    // The family and the verb count as two words. For example, "dept rename 4 Sales" has four
    // words, which fits operands = 2.
    if (m_words.size() != operands + 2) {
        m_error = QStringLiteral("wrong number of operands for: ") + m_words.mid(0, 2).join(u' ');
        return false;
    }
    // split checked options only against the global list; here each one must also suit this
    // command, so --parent on "dept rename" is refused.
    for (auto it = m_options.cbegin(); it != m_options.cend(); ++it) {
        if (!options.contains(it.key())) {
            m_error = QStringLiteral("option --%1 does not apply to: %2").arg(it.key(), m_words.mid(0, 2).join(u' '));
            return false;
        }
    }
    return true;
}

bool AdminArguments::number(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    if (ok)
        return true;
    // A whole number beyond what an id column holds names no record: refused, not misused.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    // Digits that overflow int leave m_error empty and instead set a plan that refuses with the
    // no-such-id text when run. For example, "user delete 99999999999" reports no such record. The
    // false return still stops the caller from replacing that plan.
    if (wholeNumber.match(text).hasMatch()) {
        m_plan = {false, false, false, [text](OrganisationAdmin &admin, AdminOutput &, const QString &) {
                      return AdminResult::refused(admin.text(adminText::NoSuchId) + text);
                  }};
        return false;
    }
    m_error = QStringLiteral("not a number: ") + text;
    return false;
}

// An absent option leaves *value as it is.
bool AdminArguments::option(const QString &name, int *value)
{
    // A present option must parse like an operand, so an overflowing value leaves number's
    // refusing plan in place.
    return !m_options.contains(name) || number(m_options.value(name), value);
}

void AdminArguments::build()
{
    if (m_words.size() < 2) {
        m_error = QStringLiteral("a command is missing");
        return;
    }
    const QString family = m_words[0];
    const QString verb = m_words[1];
    if (family == QLatin1String("dept"))
        buildDepartment(verb);
    else if (family == QLatin1String("user"))
        buildUser(verb);
    else if (family == QLatin1String("job") || family == QLatin1String("level"))
        buildNameList(family, verb);
    else if (family == QLatin1String("send"))
        buildSendRights(verb);
    else if (family == QLatin1String("calendar"))
        buildCalendar(verb);
    else
        m_error = QStringLiteral("unknown command: ") + family;
    // Each build function sets m_plan only when its verb matches and its checks pass, and a failed
    // check sets m_error. For example, "dept frobnicate" sets neither and is reported here. The
    // refusing plan from number has an execute, so it passes this check.
    if (m_error.isEmpty() && !m_plan.execute)
        m_error = QStringLiteral("unknown command: ") + family + u' ' + verb;
}

void AdminArguments::buildDepartment(const QString &verb)
{
    int id = 0;
    int other = 0;
    if (verb == QLatin1String("list") && expect(0, {})) {
        m_plan.execute = [](OrganisationAdmin &admin, AdminOutput &out, const QString &) {
            QVector<DepartmentRow> rows;
            const AdminResult result = admin.query.departments(&rows);
            if (result)
                out.departments(rows);
            return result;
        };
    } else if (verb == QLatin1String("add") && expect(1, {QStringLiteral("parent")})
               && option(QStringLiteral("parent"), &other)) {
        // Without --parent, other stays 0 and is passed on as the parent id.
        const QString name = m_words[2];
        m_plan = {true, true, false, [name, other](OrganisationAdmin &admin, AdminOutput &, const QString &) {
                      return admin.departments.add(name, other);
                  }};
    } else if (verb == QLatin1String("rename") && expect(2, {}) && number(m_words[2], &id)) {
        const QString name = m_words[3];
        m_plan = {true, false, false, [id, name](OrganisationAdmin &admin, AdminOutput &, const QString &) {
                      return admin.departments.rename(id, name);
                  }};
    } else if (verb == QLatin1String("move") && expect(2, {}) && number(m_words[2], &id)
               && number(m_words[3], &other)) {
        m_plan = {true, false, false, [id, other](OrganisationAdmin &admin, AdminOutput &, const QString &) {
                      return admin.departments.move(id, other);
                  }};
    } else if (verb == QLatin1String("delete") && expect(1, {}) && number(m_words[2], &id)) {
        m_plan = {true, false, false, [id](OrganisationAdmin &admin, AdminOutput &, const QString &) {
                      return admin.departments.remove(id);
                  }};
    }
}

void AdminArguments::buildUser(const QString &verb)
{
    int id = 0;
    int other = 0;
    if (verb == QLatin1String("list") && expect(0, {})) {
        m_plan.execute = [](OrganisationAdmin &admin, AdminOutput &out, const QString &) {
            QVector<UserRow> rows;
            const AdminResult result = admin.query.users(&rows);
            if (result)
                out.users(rows);
            return result;
        };
    } else if (verb == QLatin1String("add") && expect(2, kUserFields + QStringList{QStringLiteral("dept")})) {
        UserRow row;
        row.code = m_words[2];
        row.name = m_words[3];
        // The explicit contains check below, not this -1, is what makes --dept required; a
        // malformed --dept fails earlier with "not a number".
        row.deptId = -1;
        if (!option(QStringLiteral("dept"), &row.deptId) || !option(QStringLiteral("job"), &row.jobId)
            || !option(QStringLiteral("level"), &row.levelId) || !option(QStringLiteral("send"), &row.sendId)
            || !option(QStringLiteral("board"), &row.boardId))
            return;
        if (!m_options.contains(QStringLiteral("dept"))) {
            m_error = QStringLiteral("user add needs --dept");
            return;
        }
        // The password is not taken from the words; it reaches the lambda as its third argument
        // when the plan runs.
        m_plan = {true, true, true, [row](OrganisationAdmin &admin, AdminOutput &, const QString &password) {
                      return admin.users.add(row, password);
                  }};
    } else if (verb == QLatin1String("edit")
               && expect(1, kUserFields + QStringList{QStringLiteral("code"), QStringLiteral("name")})
               && number(m_words[2], &id)) {
        UserChanges changes;
        if (m_options.contains(QStringLiteral("code")))
            changes.code = m_options.value(QStringLiteral("code"));
        if (m_options.contains(QStringLiteral("name")))
            changes.name = m_options.value(QStringLiteral("name"));
        // The option name is paired with its target optional so the four numeric fields share one
        // parse loop; other serves as scratch space.
        const struct {
            const char *name;
            std::optional<int> *field;
        } numbers[] = {{"job", &changes.jobId},
                       {"level", &changes.levelId},
                       {"send", &changes.sendId},
                       {"board", &changes.boardId}};
        for (const auto &field : numbers) {
            const QString name = QLatin1String(field.name);
            if (!m_options.contains(name))
                continue;
            // One bad number abandons the whole edit and leaves m_plan unset.
            if (!number(m_options.value(name), &other))
                return;
            *field.field = other;
        }
        m_plan = {true, false, false, [id, changes](OrganisationAdmin &admin, AdminOutput &, const QString &) {
                      return admin.users.edit(id, changes);
                  }};
    } else if (verb == QLatin1String("move") && expect(2, {}) && number(m_words[2], &id)
               && number(m_words[3], &other)) {
        m_plan = {true, false, false, [id, other](OrganisationAdmin &admin, AdminOutput &, const QString &) {
                      return admin.users.move(id, other);
                  }};
    } else if (verb == QLatin1String("delete") && expect(1, {}) && number(m_words[2], &id)) {
        m_plan = {true, false, false,
                  [id](OrganisationAdmin &admin, AdminOutput &, const QString &) { return admin.users.remove(id); }};
    } else if (verb == QLatin1String("password") && expect(1, {}) && number(m_words[2], &id)) {
        // As with user add, the new password comes from the run-time argument and not from the
        // command line.
        m_plan = {true, false, true, [id](OrganisationAdmin &admin, AdminOutput &, const QString &password) {
                      return admin.users.setPassword(id, password);
                  }};
    }
}

// The message rights are fixed: they are only listed.
void AdminArguments::buildSendRights(const QString &verb)
{
    if (verb == QLatin1String("list") && expect(0, {})) {
        m_plan.execute = [](OrganisationAdmin &admin, AdminOutput &out, const QString &) {
            QVector<NamedRow> rows;
            const AdminResult result = admin.sendRights.list(&rows);
            if (result)
                out.names(rows);
            return result;
        };
    }
}

void AdminArguments::buildNameList(const QString &family, const QString &verb)
{
    const bool jobs = family == QLatin1String("job");
    // The lambda captures only the bool, so the list is chosen again from whichever admin the plan
    // is run with.
    const auto listOf = [jobs](OrganisationAdmin &admin) -> NameListAdmin & {
        return jobs ? admin.jobs : admin.levels;
    };
    int id = 0;
    if (verb == QLatin1String("list") && expect(0, {})) {
        m_plan.execute = [listOf](OrganisationAdmin &admin, AdminOutput &out, const QString &) {
            QVector<NamedRow> rows;
            const AdminResult result = listOf(admin).list(&rows);
            if (result)
                out.names(rows);
            return result;
        };
    } else if (verb == QLatin1String("add") && expect(1, {})) {
        const QString name = m_words[2];
        m_plan = {true, true, false, [listOf, name](OrganisationAdmin &admin, AdminOutput &, const QString &) {
                      return listOf(admin).add(name);
                  }};
    } else if (verb == QLatin1String("rename") && expect(2, {}) && number(m_words[2], &id)) {
        const QString name = m_words[3];
        m_plan = {true, false, false, [listOf, id, name](OrganisationAdmin &admin, AdminOutput &, const QString &) {
                      return listOf(admin).rename(id, name);
                  }};
    } else if (verb == QLatin1String("delete") && expect(1, {}) && number(m_words[2], &id)) {
        m_plan = {true, false, false, [listOf, id](OrganisationAdmin &admin, AdminOutput &, const QString &) {
                      return listOf(admin).remove(id);
                  }};
    }
}

// Feed tokens change no organisation: a running server need not reload.
void AdminArguments::buildCalendar(const QString &verb)
{
    int id = 0;
    // The token is made only when the plan runs, and out.feedToken prints it.
    if (verb == QLatin1String("token") && expect(1, {}) && number(m_words[2], &id)) {
        m_plan.execute = [id](OrganisationAdmin &admin, AdminOutput &out, const QString &) {
            QString token;
            const AdminResult result = admin.calendar.makeToken(id, &token);
            if (result)
                out.feedToken(token);
            return result;
        };
    } else if (verb == QLatin1String("revoke") && expect(1, {}) && number(m_words[2], &id)) {
        m_plan.execute = [id](OrganisationAdmin &admin, AdminOutput &, const QString &) {
            return admin.calendar.revoke(id);
        };
    }
}
