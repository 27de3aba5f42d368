/*
 * Keeps a registry from window names to a factory and the way its windows open. It tracks the
 * windows each factory made through QPointers, which become null when a window is deleted. open
 * and createHidden either reuse a tracked window or build one through create. create sets the
 * window flag, delete-on-close, modality and user font in one place. open then places, shows and
 * raises the window and emits opened.
 */
#include "windowopeners.h"

#include "windowhelpers.h"

#include <QScreen>

#include <algorithm>

namespace shell {

namespace {

// Centred over the opener, kept on the opener's screen. Client areas are matched: the frame a
// window manager adds is not known before the window is shown.
void placeOver(QWidget *window, const QWidget *opener)
{
    // A window that was never resized gets its size hint, so an explicit size set by the factory
    // is kept.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    QRect area(QPoint(), window->size());
    area.moveCenter(opener->geometry().center());
    if (const QScreen *screen = opener->screen()) {
        const QRect room = screen->availableGeometry();
        // std::max keeps the upper bound no lower than the lower one, as std::clamp needs, so a
        // window wider than the screen sits at its left edge. For example, room 0..1919 and width
        // 800 allow lefts 0 to 1120, so a centred left of 1500 becomes 1120.
        area.moveLeft(std::clamp(area.left(), room.left(), std::max(room.left(), room.right() + 1 - area.width())));
        area.moveTop(std::clamp(area.top(), room.top(), std::max(room.top(), room.bottom() + 1 - area.height())));
    }
    window->setGeometry(area);
}

} // namespace

WindowOpeners::WindowOpeners(QWidget *windowParent)
    : m_parent(windowParent)
{
}

void WindowOpeners::registerWindow(Window name, Modality modality, Instances instances, Factory factory,
                                   Lifetime lifetime)
{
    // operator[] adds or overwrites: registering a name again replaces its settings and factory
    // but keeps the windows it already made.
    Entry &entry = m_entries[name];
    entry.modality = modality;
    entry.instances = instances;
    entry.lifetime = lifetime;
    entry.factory = std::move(factory);
}

QWidget *WindowOpeners::create(Entry &entry, const QVariant &argument, QWidget *parent)
{
    QWidget *window = entry.factory ? entry.factory(parent, argument) : nullptr;
    if (!window)
        return nullptr;
    // A widget built with a parent would otherwise show inside that parent; the flag makes it a
    // separate window that keeps its parent.
    if (window->parentWidget() && !window->isWindow())
        window->setWindowFlag(Qt::Window);
    // Kept windows are only hidden on close, never deleted, so their QPointer stays valid for the
    // next opening.
    window->setAttribute(Qt::WA_DeleteOnClose, entry.lifetime == Lifetime::PerOpening);
    window->setWindowModality(entry.modality == Modality::Modal ? Qt::ApplicationModal : Qt::NonModal);
    if (userFont)
        util::applyUserFont(window, userFont());
    entry.windows.append(window);
    return window;
}

QWidget *WindowOpeners::open(Window name, const QVariant &argument, QWidget *from)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return nullptr;
    Entry &entry = it->second;
    // Drops pointers to windows deleted since the last call, so the isEmpty test below means no
    // window exists.
    entry.windows.removeAll(nullptr);
    QWidget *window = nullptr;
    if ((entry.instances == Instances::Single || entry.lifetime == Lifetime::Kept) && !entry.windows.isEmpty())
        window = entry.windows.first();
    else
        window = create(entry, argument, from ? from->window() : m_parent.data());
    if (!window)
        return nullptr;
    // A window that is already visible keeps its place.
    if (from && !window->isVisible())
        placeOver(window, from->window());
    window->show();
    window->raise();
    window->activateWindow();
    emit opened(name, window);
    return window;
}

QWidget *WindowOpeners::createHidden(Window name)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return nullptr;
    Entry &entry = it->second;
    entry.windows.removeAll(nullptr);
    // Any existing window is returned, whatever the Instances setting.
    if (!entry.windows.isEmpty())
        return entry.windows.first();
    QWidget *window = create(entry, {}, m_parent);
    if (window)
        window->hide();
    return window;
}

void WindowOpeners::applyUserFont(const QFont &font)
{
    for (auto &item : m_entries) {
        Entry &entry = item.second;
        entry.windows.removeAll(nullptr);
        for (const QPointer<QWidget> &window : entry.windows)
            util::applyUserFont(window, font);
    }
}

QList<QWidget *> WindowOpeners::openWindows(Window name) const
{
    QList<QWidget *> result;
    const auto it = m_entries.find(name);
    if (it == m_entries.cend())
        return result;
    for (const QPointer<QWidget> &w : it->second.windows) {
        if (w)
            result.append(w.data());
    }
    return result;
}

} // namespace shell
