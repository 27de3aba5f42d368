/*
 * Prints administration results either as tab-separated lines, one per row, or as one compact JSON
 * line, depending on the mode chosen at construction. Each list method collects an array only in
 * JSON mode and prints it after the loop, so an empty list prints "[]" in JSON and nothing in
 * plain mode. changed and feedToken each print a single value; feedToken relies on setCalendar
 * having been called first.
 */
#include "adminoutput.h"

#include "feedaddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTextStream>

namespace {

QString jsonText(const QJsonValue &value)
{
    // Any value that is not an array is treated as an object; Compact keeps the whole document on
    // one line.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

} // namespace

AdminOutput::AdminOutput(QTextStream &out, bool json)
    : m_out(out)
    , m_json(json)
{
}

void AdminOutput::departments(const QVector<DepartmentRow> &rows)
{
    QJsonArray array;
    for (const DepartmentRow &row : rows) {
        if (m_json)
            array.append(
                QJsonObject{{"id", row.id}, {"parent", row.parentId}, {"name", row.name}, {"order", row.orderNumber}});
        else
            m_out << row.id << '\t' << row.parentId << '\t' << row.name << '\n';
    }
    if (m_json)
        m_out << jsonText(array) << '\n';
}

void AdminOutput::users(const QVector<UserRow> &rows)
{
    QJsonArray array;
    for (const UserRow &row : rows) {
        if (m_json) {
            array.append(QJsonObject{{"id", row.id},
                                     {"code", row.code},
                                     {"name", row.name},
                                     {"dept", row.deptId},
                                     {"job", row.jobId},
                                     {"level", row.levelId},
                                     {"send", row.sendId},
                                     {"board", row.boardId}});
        } else {
            m_out << row.id << '\t' << row.code << '\t' << row.name << '\t' << row.deptId << '\t' << row.jobId << '\t'
                  << row.levelId << '\t' << row.sendId << '\t' << row.boardId << '\n';
        }
    }
    if (m_json)
        m_out << jsonText(array) << '\n';
}

void AdminOutput::names(const QVector<NamedRow> &rows)
{
    QJsonArray array;
    for (const NamedRow &row : rows) {
        if (m_json)
            array.append(QJsonObject{{"id", row.id}, {"name", row.name}});
        else
            m_out << row.id << '\t' << row.name << '\n';
    }
    if (m_json)
        m_out << jsonText(array) << '\n';
}

void AdminOutput::changed(int id, bool printId)
{
    // In JSON mode the id is printed even when printId is false, so every change prints a line;
    // plain mode prints the id only for an add.
    if (m_json)
        m_out << jsonText(QJsonObject{{"id", id}}) << '\n';
    else if (printId)
        m_out << id << '\n';
}

void AdminOutput::feedToken(const QString &token)
{
    // TLS is assumed only when both the certificate and the key file are set; either one alone
    // gives a plain address.
    const bool tls = !m_calendar.CertFile.isEmpty() && !m_calendar.KeyFile.isEmpty();
    // The configured Url, this machine's host name, the port, the TLS flag and the token all go to
    // ical::feedAddress, which composes the printed address.
    const QString address =
        ical::feedAddress(m_calendar.Url, QSysInfo::machineHostName(), m_calendar.Port, tls, token);
    if (m_json)
        m_out << jsonText(QJsonObject{{"address", address}}) << '\n';
    else
        m_out << address << '\n';
}
