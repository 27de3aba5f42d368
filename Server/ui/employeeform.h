#pragma once

#include "namelistadmin.h"
#include "useradmin.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The user account dialog. The stored password is never shown: empty password fields on an
// edit keep it.
class TEmployeeForm : public QDialog
{
    Q_OBJECT

public:
    struct Lists {
        QVector<NamedRow> jobs, levels, sendRights;
    };

    // editing: the login name cannot change.
    TEmployeeForm(int languageBase, const QString &caption, const Lists &lists, bool editing,
                  QWidget *parent = nullptr);

    // Fills the fields from a stored account; job, level and group by id.
    void setUser(const UserRow &row);
    // The fields as the administration takes them (department and id are the caller's).
    UserRow user() const;
    QString password() const;
    bool passwordGiven() const;

    // BTOK: login name and display name given, password and confirmation equal, job, level and
    // group chosen.
    bool okAllowed() const;

    QLineEdit *EDLoginName = nullptr;
    QLineEdit *EDTrueName = nullptr;
    QLineEdit *EDPassword = nullptr;
    QLineEdit *EDConfirmPassword = nullptr;
    QComboBox *CBJob = nullptr;
    QComboBox *CBLevel = nullptr;
    QComboBox *cbSend = nullptr;
    QComboBox *cbBoard = nullptr;
    QPushButton *BTOK = nullptr;
    QPushButton *BTCancel = nullptr;

private:
    void updateOk();
};
