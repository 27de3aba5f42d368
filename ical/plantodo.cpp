#include "plantodo.h"

#include <QUrl>

namespace {

// RFC 5545 runs from 1 (highest) to 9 (lowest); the four priorities spread over it.
constexpr int kPriorities[] = {9, 5, 3, 1};

QString status(int planStatus)
{
    switch (planStatus) {
    case 1: return QStringLiteral("IN-PROCESS");
    case 2: return QStringLiteral("COMPLETED");
    default: return QStringLiteral("NEEDS-ACTION");
    }
}

// No mail addresses exist: a person is named by a URN of their user id, or of their name
// where the id is not known.
ical::Person person(int id, const QString &name)
{
    const QString uri = id > 0 ? QStringLiteral("urn:x-tarnly:user:%1").arg(id)
                               : QStringLiteral("urn:x-tarnly:name:") + QString::fromLatin1(QUrl::toPercentEncoding(name));
    return {name, uri};
}

void addSection(QString &description, const QString &label, const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    if (!description.isEmpty())
        description += QStringLiteral("\n\n");
    description += label + QStringLiteral(": ") + text;
}

} // namespace

ical::Todo ical::planTodo(const PlanEntry &plan, const QString &server, const PlanTexts &texts)
{
    Todo todo;
    todo.uid = QStringLiteral("plan-%1@%2").arg(plan.id).arg(server);
    todo.summary = plan.title.trimmed();
    addSection(todo.description, texts.content, plan.content);
    addSection(todo.description, texts.feedback, plan.feedback);
    addSection(todo.description, texts.comment, plan.comment);
    todo.due = plan.due;
    todo.status = status(plan.status);
    const int priority = qBound(0, plan.priority, 3);
    todo.priority = kPriorities[priority];
    if (!plan.fromName.trimmed().isEmpty())
        todo.organizer = person(plan.fromId, plan.fromName.trimmed());
    if (!plan.toName.trimmed().isEmpty())
        todo.attendees += person(plan.toId, plan.toName.trimmed());
    if (priority < texts.priorities.size())
        todo.categories += texts.priorities.at(priority);
    if (plan.status == 3)
        todo.categories += texts.stopped;
    return todo;
}
