#pragma once

#include "calendarsubscription.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// "日历订阅…": the address of the user's read-only calendar feed with a copy button and a QR
// code for a phone, and "重新生成", which makes a new address and stops the old one.
class SubscriptionWindow : public QWidget
{
    Q_OBJECT

public:
    // languageBase: the string table the window speaks.
    SubscriptionWindow(int languageBase, CalendarSubscription &subscription, QWidget *parent = nullptr);

    QLineEdit *addressField() const { return m_address; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *regenerateButton() const { return m_regenerate; }
    QLabel *qrLabel() const { return m_qr; }
    QLabel *noteLabel() const { return m_note; }

private:
    void showState();
    QString text(int n) const;

    const int m_languageBase;
    CalendarSubscription &m_subscription;
    QLineEdit *m_address;
    QPushButton *m_copy;
    QPushButton *m_regenerate;
    QLabel *m_qr;
    QLabel *m_note;
};
