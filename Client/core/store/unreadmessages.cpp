#include "unreadmessages.h"

#include <algorithm>

bool UnreadMessages::contains(int id) const
{
    return id != 0 && std::any_of(m_messages.begin(), m_messages.end(), [id](const TCBMsg &m) { return m.id == id; });
}

bool UnreadMessages::add(const TCBMsg &message)
{
    if (contains(message.id))
        return false;
    m_messages.append(message);
    emit changed(m_messages.size());
    return true;
}

bool UnreadMessages::take(int id, TCBMsg *message)
{
    const auto found = std::find_if(m_messages.begin(), m_messages.end(), [id](const TCBMsg &m) { return m.id == id; });
    if (found == m_messages.end())
        return false;
    if (message)
        *message = *found;
    m_messages.erase(found);
    emit changed(m_messages.size());
    return true;
}

bool UnreadMessages::takeFirst(TCBMsg *message)
{
    if (m_messages.isEmpty())
        return false;
    *message = m_messages.takeFirst();
    emit changed(m_messages.size());
    return true;
}

void UnreadMessages::clear()
{
    if (m_messages.isEmpty())
        return;
    m_messages.clear();
    emit changed(0);
}
