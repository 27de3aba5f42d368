/*
 * Builds each alert with the configured icon, font and language, gives it a stacking slot, tracks
 * it until it is destroyed, and turns its click into plan, board or message requests.
 */
#include "alerts.h"

#include <QGuiApplication>
#include <QScreen>

namespace shell {

Alerts::Alerts(QObject *parent)
    : QObject(parent)
    , workArea([] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    })
{
}

TMsgForm *Alerts::ShowAlert(const QString &title, const QString &text, bool autoClose, int iconIndex, int id,
                            int Planid, int Boardid, int Msgid)
{
    // An index outside the icon list gives an empty pixmap.
    const QPixmap icon = m_icons.value(iconIndex);
    const QFont font = currentFont ? currentFont() : m_font;
    auto *form = new TMsgForm(title, text, icon, AlertTarget{id, Planid, Boardid, Msgid}, autoClose, font, m_base);
    const int slot = m_slots.take();
    m_forms.append(form);
    // Destruction, not the click, frees the slot and drops the form from the list.
    connect(form, &QObject::destroyed, this, [this, form] {
        m_forms.removeOne(form);
        m_slots.release();
    });
    connect(form, &TMsgForm::clicked, this, &Alerts::FormClick);
    form->start(workArea(), slot, m_msgTime * 1000);
    return form;
}

void Alerts::FormClick(TMsgForm *form)
{
    const AlertTarget &t = form->target();
    // An unset or failing request returns before close, so the alert stays open.
    if (t.Planid > 0 && !(requestPlan && requestPlan(t.Planid)))
        return;
    if (t.Boardid > 0 && !(requestBoard && requestBoard(t.Boardid)))
        return;
    if (t.Msgid > 0 && openMessages)
        openMessages();
    form->close();
}

void Alerts::closeAlertsFor(const AlertTarget &opened)
{
    for (TMsgForm *form : QList<TMsgForm *>(m_forms)) {
        const AlertTarget &t = form->target();
        // Any message alert closes when opened names messages, whatever its own Msgid.
        if ((opened.Planid > 0 && t.Planid == opened.Planid) || (opened.Boardid > 0 && t.Boardid == opened.Boardid)
            || (opened.Msgid > 0 && t.Msgid > 0))
            form->close();
    }
}

} // namespace shell
