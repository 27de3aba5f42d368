#pragma once

#include "dialogsupport.h"
#include "fileupload.h"

#include <QDialog>

class AttachmentRow;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// Shares one file: it is uploaded through the attachment row, then registered for everybody,
// departments or chosen persons with a remark. Modal; freed after closing.
class TFFileUp : public QDialog
{
    Q_OBJECT
public:
    explicit TFFileUp(DialogContext context, QWidget *parent = nullptr);

    int TypeID = files::Persons;
    QList<int> RoomInfo; // the chosen ids, at most 16

    void setAudience(int typeId);
    // The picker's answer: ids and display names in tree order.
    void setRecipients(const QList<int> &ids, const QStringList &names, bool overLimit);
    void bsSendClick();
    AttachmentRow *attachment() const { return m_attachment; }
    QLineEdit *toObj() const { return m_toObj; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadTexts();
    void bsSkinButton1Click();

    DialogContext m_context;
    AttachmentRow *m_attachment;
    QRadioButton *m_audiences[3];
    QLineEdit *m_toObj;
    QPushButton *m_pick;
    QPlainTextEdit *m_remark;
    QPushButton *m_send;
};
