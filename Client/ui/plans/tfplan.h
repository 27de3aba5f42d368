#pragma once

#include "planeditor.h"

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <QVector>

class AttachmentRow;
class ClientCore;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace messages {
class SendQueue;
}

// The plan editor: a new plan for one or more colleagues, or an existing plan that its assignee
// and publisher read, report on, comment, attach to or delete. What a viewer may do comes from
// plans::FormShow; the window closes only once its records went out.
class TFPlan : public QDialog
{
    Q_OBJECT

public:
    // boardDay: the day chosen on the board, used by a new plan.
    TFPlan(ClientCore &core, const TCBPlanAll &plan, const QDate &boardDay, QWidget *parent = nullptr);

    // The recipients as the picker hands them over (new plans).
    void setRecipients(const QVector<int> &ids, const QStringList &names);
    void bselectClick();
    void BitBtn1Click(); // OK
    void bsSkinSpeedButton4Click(); // Delete
    void Label8DblClick(); // download the attachment
    // The fresh copy of the plan, with what the user changed kept.
    void reload(const TCBPlanAll &fresh);

    const TCBPlanAll &plan() const { return m_plan; }
    const plans::PlanRights &rights() const { return m_rights; }
    QLineEdit *toObj() const { return m_toObj; }
    QPushButton *bselect() const { return m_bselect; }
    QLineEdit *titleEdit() const { return m_title; }
    QDateEdit *beginDate() const { return m_beginDate; }
    QTimeEdit *tTime() const { return m_tTime; }
    QComboBox *status() const { return m_status; }
    QComboBox *priority() const { return m_priority; }
    QPlainTextEdit *content() const { return m_content; }
    QPlainTextEdit *doText() const { return m_doText; }
    QPlainTextEdit *reText() const { return m_reText; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *deleteButton() const { return m_delete; }
    AttachmentRow *attachment() const { return m_attachment; }

signals:
    // A check or a failed send told the user this text.
    void told(int textNumber);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void FormShow(const QDate &boardDay);
    void showDraft(const plans::PlanDraft &draft);
    void applyRights();
    plans::PlanDraft draft() const;
    bool transferRunning();
    // A name that a double-click downloads looks like a link.
    void showAttachmentAsLink();
    void tell(int textNumber, const QString &detail = {});
    void sendFailed(int sent);

    ClientCore &m_core;
    TCBPlanAll m_plan;
    plans::PlanRights m_rights;
    plans::PlanDraft m_shown; // the controls as they showed the plan last received
    QVector<int> m_chosenIds;
    QStringList m_chosenNames;
    QVector<TCBPlanAll> m_records; // what the queue is sending
    QLineEdit *m_toObj;
    QPushButton *m_bselect;
    QLineEdit *m_title;
    QDateEdit *m_beginDate;
    QTimeEdit *m_tTime;
    QLineEdit *m_fromName;
    QComboBox *m_status;
    QComboBox *m_priority;
    AttachmentRow *m_attachment;
    QPlainTextEdit *m_content;
    QPlainTextEdit *m_doText;
    QPlainTextEdit *m_reText;
    QPushButton *m_ok;
    QPushButton *m_delete;
    messages::SendQueue *m_queue;
};
