#pragma once

#include "sendmessage.h"
#include "sendmsgpreset.h"

#include <QDialog>

class AttachmentRow;
class ClientCore;
class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace messages {
class SendQueue;
}

// Writes a short message to everybody, to departments or to people and sends it. The window
// closes only once every record went out; a send that cannot go out keeps it open and says why.
class TFSendMsg : public QDialog
{
    Q_OBJECT

public:
    explicit TFSendMsg(ClientCore &core, QWidget *parent = nullptr);

    void preset(const SendMsgPreset &preset);

    // The audience radios (tag = audience code) and the send button, as clicks drive them.
    void chooseAudience(int typeId);
    void bsSendClick();
    void bsSkinButton1Click();
    // The recipients as the picker hands them over.
    void setRecipients(const QVector<int> &ids, const QStringList &names);

    const messages::MessageDraft &draft() const { return m_draft; }
    QLineEdit *titleEdit() const { return m_title; }
    QPlainTextEdit *contentEdit() const { return m_content; }
    QPushButton *sendButton() const { return m_send; }
    QRadioButton *everybodyButton() const { return m_everybody; }
    AttachmentRow *attachment() const { return m_attachment; }

signals:
    // A check or a failed send told the user this text (146, 170, 171, 158, 518).
    void told(int textNumber);

private:
    void tell(int textNumber);
    void sendFailed(int sent);

    ClientCore &m_core;
    messages::MessageDraft m_draft;
    QVector<int> m_chosenIds;
    QStringList m_chosenNames;
    QRadioButton *m_everybody;
    QRadioButton *m_departments;
    QRadioButton *m_persons;
    QButtonGroup *m_audience;
    QLineEdit *m_toObj;
    QPushButton *m_pick;
    QLineEdit *m_title;
    QPlainTextEdit *m_content;
    QPushButton *m_send;
    AttachmentRow *m_attachment;
    QVector<TCBMsg> m_records; // what the queue is sending
    messages::SendQueue *m_queue;
};
