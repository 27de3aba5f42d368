/*
 * Resolves who a reply goes to and parses the links found in rendered history. replyRecipient
 * prefers an exact login-name match, and only then a display name that exactly one employee
 * carries. parseHistoryLink percent-decodes the address and tries the reply form before the
 * download form.
 */
#include "replies.h"

#include <QUrl>

namespace messages {

int replyRecipient(const QString &senderName, const QVector<Employee> &employees)
{
    const QString name = senderName.trimmed();
    if (name.isEmpty())
        return 0;
    for (const Employee &employee : employees) {
        if (employee.LoginName.text() == name)
            return employee.ID;
    }
    int found = 0;
    for (const Employee &employee : employees) {
        if (employee.Name.text() != name)
            continue;
        // A second employee with the same display name makes the name ambiguous, so nobody is
        // chosen.
        if (found != 0)
            return 0;
        found = employee.ID;
    }
    return found;
}

namespace {

// The texts after the two keys when the first key is not at the very start and the second
// follows it.
bool splitAt(const QString &address, QStringView first, QStringView second, QString *a, QString *b)
{
    const qsizetype at = address.indexOf(first);
    // at <= 0 also rejects a key at index 0, so an address that begins with the key is not a link.
    if (at <= 0)
        return false;
    const qsizetype start = at + first.size();
    // The second key is searched only after the first key's text: "xuserid=bobtitle=hi" gives name
    // "bob" and title "hi".
    const qsizetype then = address.indexOf(second, start);
    if (then < 0)
        return false;
    *a = address.mid(start, then - start);
    *b = address.mid(then + second.size());
    return true;
}

} // namespace

HistoryLink parseHistoryLink(const QString &address)
{
    const QString decoded = QUrl::fromPercentEncoding(address.toUtf8());
    HistoryLink link;
    if (splitAt(decoded, u"userid=", u"title=", &link.name, &link.title)) {
        link.kind = HistoryLink::Reply;
        link.name = link.name.trimmed();
    } else if (splitAt(decoded, u"lid=", u"fid=", &link.storedName, &link.fileName)) {
        link.kind = HistoryLink::Download;
    }
    return link;
}

} // namespace messages
