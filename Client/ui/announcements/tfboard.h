#pragma once

#include "boarddraft.h"

#include <QDialog>
#include <QTimer>
#include <QVector>

class AttachmentRow;
class ClientCore;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// Writes a new announcement, or shows a received one that its publisher may change, resend or
// delete. The window closes only once its record was written; a send that cannot go out keeps it.
class TFBoard : public QDialog
{
    Q_OBJECT

public:
    // Without a record: a new announcement, reminded today.
    explicit TFBoard(ClientCore &core, QWidget *parent = nullptr);
    TFBoard(ClientCore &core, const TCBBoardMSG &board, QWidget *parent = nullptr);

    // The audience radios (tag = audience code) and the buttons, as clicks drive them.
    void bsSkinCheckRadioBox1Click(int tag);
    void bsSkinButton1Click();
    void bselectClick();
    void bsSkinSpeedButton2Click();
    void bsSkinSpeedButton1Click();
    // A double-click on the attachment's name downloads it (nothing without one).
    void Label8DblClick();
    // The recipients and the responsible person as the pickers hand them over.
    void setRecipients(const QVector<int> &ids, const QStringList &names);
    void setResponsible(const QString &name);

    const TCBBoardMSG &CBBoard() const { return m_board; }
    int typeId() const { return m_typeid; }
    const announcements::BoardView &view() const { return m_view; }
    QRadioButton *audienceButton(int tag) const;
    QLineEdit *recipientsEdit() const { return m_recipients; }
    QLineEdit *toObj() const { return m_toObj; }
    QLineEdit *titleEdit() const { return m_title; }
    QPlainTextEdit *contentEdit() const { return m_content; }
    QDateEdit *hintDate() const { return m_hintDate; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *deleteButton() const { return m_delete; }
    AttachmentRow *attachment() const { return m_attachment; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A check or a failed send told the user this text (146, 147, 158, 171, 92, 169).
    void told(int textNumber);

private:
    void build();
    void FormShow();
    void tell(int textNumber);
    void finishAfterPause(QPushButton *button);

    ClientCore &m_core;
    TCBBoardMSG m_board;
    int m_typeid = announcements::Everybody;
    int m_recipientsAudience = announcements::Everybody; // the audience the held ids were chosen for
    QVector<int> m_roomInfo;
    announcements::BoardView m_view;
    QButtonGroup *m_audience;
    QLabel *m_recipientsLabel;
    QLineEdit *m_recipients;
    QPushButton *m_pickRecipients;
    QLineEdit *m_toObj;
    QPushButton *m_bselect;
    QLineEdit *m_title;
    QPlainTextEdit *m_content;
    QDateEdit *m_hintDate;
    AttachmentRow *m_attachment;
    QPushButton *m_send;
    QPushButton *m_delete;
    QTimer m_closeTimer;
};
