#pragma once

#include <QString>

// The outcome of one administration operation. A refusal carries the reason in the server's
// language; a failure the database's error, already logged.
struct AdminResult {
    enum class Status { Done, Refused, Failed };

    Status status = Status::Done;
    int id = 0; // the record that was added or changed
    QString message;

    explicit operator bool() const { return status == Status::Done; }

    static AdminResult done(int id = 0) { return {Status::Done, id, {}}; }
    static AdminResult refused(QString reason) { return {Status::Refused, 0, std::move(reason)}; }
    static AdminResult failed(QString error) { return {Status::Failed, 0, std::move(error)}; }
};

// Thrown inside an operation to refuse it; its transaction is rolled back.
struct AdminRefusal {
    QString reason;
};
