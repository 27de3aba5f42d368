#pragma once

#include "boardquery.h"

#include <QDialog>
#include <QTimer>

class ClientCore;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// Asks the server for the announcements that match a responsible person, a publisher, words of
// the title and, when ticked, a span of reminder days. The answer opens its own result window.
class TFBoardQueryCon : public QDialog
{
    Q_OBJECT

public:
    explicit TFBoardQueryCon(ClientCore &core, QWidget *parent = nullptr);

    // "查询": false (and told) when the query could not go out; the window then stays.
    bool bsSkinButton1Click();
    announcements::BoardQueryInput input() const;

    QLineEdit *whoEdit() const { return m_who; }
    QLineEdit *fromNameEdit() const { return m_fromName; }
    QLineEdit *titleEdit() const { return m_title; }
    QCheckBox *cbBegin() const { return m_cbBegin; }
    QDateEdit *beginDate1() const { return m_begin1; }
    QDateEdit *beginDate2() const { return m_begin2; }

private:
    ClientCore &m_core;
    QLineEdit *m_who;
    QLineEdit *m_fromName;
    QLineEdit *m_title;
    QCheckBox *m_cbBegin;
    QDateEdit *m_begin1;
    QDateEdit *m_begin2;
    QPushButton *m_query;
    QTimer m_closeTimer;
};
