/*
 * Declares the non-modal name-and-password dialog. The public accessors and BTOKClick let callers
 * reach its edits, its OK button and its wait, and drive a submit without clicks. The private
 * members hold the label-to-text pairs and the values kept between submit and confirmation.
 */
#pragma once

#include "accountchecks.h"
#include "dialogsupport.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Changes the own display name and password on the server and waits for the confirmation on a
// timer; non-modal, one at a time.
class TChangeNameAndPasswordForm : public QDialog
{
    Q_OBJECT
public:
    explicit TChangeNameAndPasswordForm(DialogContext context, QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *oldPasswordEdit() const { return m_old; }
    QLineEdit *newPasswordEdit() const { return m_new; }
    QLineEdit *confirmationEdit() const { return m_confirm; }
    QPushButton *okButton() const { return m_ok; }
    // Exposes the confirmation wait so that callers can inspect or drive it directly.
    settingsdialog::AccountChangeWait &wait() { return m_wait; }

    void BTOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadTexts();
    void confirmed();
    void failed(int textNumber, int titleNumber);
    void setBusy(bool busy);
    void showMyName(const QString &name);

    DialogContext m_context;
    QLineEdit *m_name;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
    QLabel *m_status;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    // Each label paired with the text number that loadTexts writes into it.
    QList<QPair<QLabel *, int>> m_labels;
    // The password sent, kept until confirmation so that it can be stored then.
    QString m_newPassword;
    // The own name as it was before the placeholder, restored when the change fails.
    QString m_previousName;
    settingsdialog::AccountChangeWait m_wait;
};
