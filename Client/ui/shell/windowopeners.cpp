#include "windowopeners.h"

#include "windowhelpers.h"

namespace shell {

WindowOpeners::WindowOpeners(QWidget *windowParent)
    : m_parent(windowParent)
{
}

void WindowOpeners::registerWindow(const QString &name, Modality modality, Instances instances, Factory factory,
                                   Lifetime lifetime)
{
    Entry &entry = m_entries[name];
    entry.modality = modality;
    entry.instances = instances;
    entry.lifetime = lifetime;
    entry.factory = std::move(factory);
}

QWidget *WindowOpeners::create(Entry &entry, const QVariant &argument)
{
    QWidget *window = entry.factory ? entry.factory(m_parent, argument) : nullptr;
    if (!window)
        return nullptr;
    if (window->parentWidget() && !window->isWindow())
        window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose, entry.lifetime == Lifetime::PerOpening);
    window->setWindowModality(entry.modality == Modality::Modal ? Qt::ApplicationModal : Qt::NonModal);
    if (userFont)
        util::applyUserFont(window, userFont());
    entry.windows.append(window);
    return window;
}

QWidget *WindowOpeners::open(const QString &name, const QVariant &argument)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return nullptr;
    Entry &entry = *it;
    entry.windows.removeAll(nullptr);
    QWidget *window = nullptr;
    if ((entry.instances == Instances::Single || entry.lifetime == Lifetime::Kept) && !entry.windows.isEmpty())
        window = entry.windows.first();
    else
        window = create(entry, argument);
    if (!window)
        return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    emit opened(name, window);
    return window;
}

QWidget *WindowOpeners::createHidden(const QString &name)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return nullptr;
    it->windows.removeAll(nullptr);
    if (!it->windows.isEmpty())
        return it->windows.first();
    QWidget *window = create(*it, {});
    if (window)
        window->hide();
    return window;
}

void WindowOpeners::applyUserFont(const QFont &font)
{
    for (Entry &entry : m_entries) {
        entry.windows.removeAll(nullptr);
        for (const QPointer<QWidget> &window : entry.windows)
            util::applyUserFont(window, font);
    }
}

QList<QWidget *> WindowOpeners::openWindows(const QString &name) const
{
    QList<QWidget *> result;
    const auto it = m_entries.constFind(name);
    if (it == m_entries.cend())
        return result;
    for (const QPointer<QWidget> &w : it->windows) {
        if (w)
            result.append(w.data());
    }
    return result;
}

} // namespace shell
