#pragma once

#include "alertmotion.h"
#include "msgform.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <functional>

namespace shell {

// Raises the alerts of the client and acts on their clicks. Every part of the client raises its
// alerts through ShowAlert.
class Alerts : public QObject
{
    Q_OBJECT
public:
    explicit Alerts(QObject *parent = nullptr);

    // What a click asks for; a request that cannot be sent (false) leaves the alert open.
    std::function<bool(int planId)> requestPlan;
    std::function<bool(int boardId)> requestBoard;
    std::function<void()> openMessages;
    // The work area of the screen; the primary screen's by default.
    std::function<QRect()> workArea;
    // The user's font as it is now (a change in the colour window reaches the next alert);
    // unset, the font given by setFont.
    std::function<QFont()> currentFont;

    void setMsgTime(int seconds) { m_msgTime = seconds; }
    int MsgTime() const { return m_msgTime; }
    void setFont(const QFont &font) { m_font = font; }
    void setLanguage(int base) { m_base = base; }
    void setIcons(QList<QPixmap> icons) { m_icons = std::move(icons); }

    TMsgForm *ShowAlert(const QString &title, const QString &text, bool autoClose, int iconIndex, int id = 0,
                        int Planid = 0, int Boardid = 0, int Msgid = 0);

    const QList<TMsgForm *> &MsgFormList() const { return m_forms; }
    int msf() const { return m_slots.current(); }

    // A click on the alert, also reached from its labels and icon.
    void FormClick(TMsgForm *form);
    // The user opened an item another way (the board, the reader): its alerts go. A non-zero
    // field of opened names the plan, the announcement or the messages.
    void closeAlertsFor(const AlertTarget &opened);

private:
    AlertSlots m_slots;
    QList<TMsgForm *> m_forms;
    QList<QPixmap> m_icons;
    QFont m_font;
    int m_base = 10000;
    int m_msgTime = 6;
};

} // namespace shell
