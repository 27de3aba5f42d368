#pragma once

#include "readerqueue.h"

#include <QWidget>

#include <functional>

class ClientCore;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SafeBrowser;

// The message reader: one unread message at a time, with buttons for the next one, a reply,
// the plan the message is about and the whole history. Created once, hidden; the tray opens it.
class TFSysInfo : public QWidget
{
    Q_OBJECT

public:
    // openReply opens the message window for a recipient (0: none) and title; openHistory the
    // history viewer; queueEmpty lets the tray stop flashing.
    struct Actions {
        std::function<void(int userId, const QString &title)> openReply;
        std::function<void()> openHistory;
        std::function<void()> queueEmpty;
    };

    TFSysInfo(ClientCore &core, Actions actions, QWidget *parent = nullptr);

    void btnNextClick();
    void replyClick();
    void planClick();
    void Label1DblClick();

    int PlanID = 0;
    int LogID = 0;
    QString TrueFileName;
    QString fileName;

    QGroupBox *countBox() const { return m_countBox; }
    QGroupBox *titleBox() const { return m_titleBox; }
    QLineEdit *senderEdit() const { return m_account; }
    QPushButton *planButton() const { return m_plan; }
    SafeBrowser *content() const { return m_content; }
    QLabel *attachmentLabel() const { return m_attachment; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClientCore &m_core;
    Actions m_actions;
    messages::ReaderQueue m_queue;
    QGroupBox *m_countBox;
    QLineEdit *m_account;
    QLineEdit *m_name;
    QLabel *m_attachment;
    QGroupBox *m_titleBox;
    QString m_title; // of the message shown
    QLabel *m_time;
    SafeBrowser *m_content;
    QPushButton *m_plan;
    QPushButton *m_next;
};
