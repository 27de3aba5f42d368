#pragma once

#include <QDialog>

class ClientCore;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace plans {
struct PlanQueryForm;
}

// The plan query: a date range, assignee, title, publisher and status; OK sends the query and
// closes, and the answer opens its own result list.
class TFQuery : public QDialog
{
    Q_OBJECT

public:
    explicit TFQuery(ClientCore &core, QWidget *parent = nullptr);

    plans::PlanQueryForm form() const;
    void Button1Click();

    QDateEdit *fromDate() const { return m_from; }
    QDateEdit *toDate() const { return m_to; }
    QLineEdit *eToName() const { return m_toName; }
    QLineEdit *eTitle() const { return m_title; }
    QLineEdit *eFromName() const { return m_fromName; }
    QComboBox *status() const { return m_status; }
    QPushButton *okButton() const { return m_ok; }

signals:
    void told(int textNumber);

private:
    ClientCore &m_core;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QLineEdit *m_toName;
    QLineEdit *m_title;
    QLineEdit *m_fromName;
    QLineEdit *m_dept; // kept for the record, never shown
    QComboBox *m_status;
    QPushButton *m_ok;
};
