#pragma once

#include <QDialog>

class ClientCore;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace plans {
struct StatusQueryForm;
}

// The status statistics query: department, name and, when ticked, a date range. "查询" sends
// it and closes; the answer opens the statistics table.
class TFQueryCon : public QDialog
{
    Q_OBJECT

public:
    explicit TFQueryCon(ClientCore &core, QWidget *parent = nullptr);

    plans::StatusQueryForm form() const;
    void queryClick();

    QCheckBox *cbBegin() const { return m_cbBegin; }
    QDateEdit *fromDate() const { return m_from; }
    QDateEdit *toDate() const { return m_to; }
    QLineEdit *eToDept() const { return m_dept; }
    QLineEdit *eToName() const { return m_name; }
    QPushButton *queryButton() const { return m_query; }

signals:
    void told(int textNumber);

private:
    ClientCore &m_core;
    QCheckBox *m_cbBegin;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QLineEdit *m_dept;
    QLineEdit *m_name;
    QPushButton *m_query;
};
