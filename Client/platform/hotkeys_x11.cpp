/*
 * Grabs Ctrl+Alt+letter combinations on the X11 root window through the connection Qt already
 * holds, and turns matching key presses in Qt's native event stream into activated(id). Each key
 * is grabbed four times, once for each Caps Lock and Num Lock state, and is recorded only when
 * every grab succeeded. The destructor releases the recorded keys. Without an X11 display nothing
 * is grabbed and registration fails.
 */
#include "hotkeys.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QLoggingCategory>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcHotKeys, "tarnly.hotkeys")

constexpr unsigned kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// Caps Lock and Num Lock must not stop the key: grab every combination of them.
constexpr unsigned kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

struct X11 {
    Display *display = nullptr;
    xcb_connection_t *connection = nullptr;
};

// Empty when there is no GUI application or it does not run on X11; callers test the connection
// for this.
X11 x11()
{
    auto *app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!app)
        return {};
    return {app->display(), app->connection()};
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    // The root window of the first screen in the connection's setup.
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}
} // namespace

GlobalHotKeys::GlobalHotKeys(QObject *parent)
    : QObject(parent)
{
    // Installed here so that key presses reach nativeEventFilter before Qt handles them.
    if (qGuiApp)
        qGuiApp->installNativeEventFilter(this);
}

GlobalHotKeys::~GlobalHotKeys()
{
    const X11 x = x11();
    if (x.connection) {
        for (const Key &key : m_keys) {
            for (unsigned lock : kLockVariants)
                xcb_ungrab_key(x.connection, xcb_keycode_t(key.keycode), rootWindow(x.connection),
                               uint16_t(key.modifiers | lock));
        }
        xcb_flush(x.connection);
    }
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool GlobalHotKeys::registerCtrlAlt(int id, char letter)
{
    const X11 x = x11();
    if (!x.connection) {
        qCWarning(lcHotKeys) << "global hot keys need an X11 display; Ctrl+Alt+" << letter << "is not available";
        return false;
    }
    // letter | 0x20 lowercases an ASCII letter, so 'K' becomes 'k' and XK_a + 10 gives the keysym
    // of k.
    const KeyCode keycode = XKeysymToKeycode(x.display, XK_a + (letter | 0x20) - 'a');
    bool ok = true;
    for (unsigned lock : kLockVariants) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(x.connection, 1, rootWindow(x.connection), uint16_t(kCtrlAlt | lock), keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // The checked request and xcb_request_check wait for the server's answer, so a key held by
        // another client shows up here; the error is released with free because xcb allocates it.
        if (xcb_generic_error_t *error = xcb_request_check(x.connection, cookie)) {
            ok = false;
            std::free(error);
        }
    }
    if (!ok) {
        qCWarning(lcHotKeys).noquote() << QStringLiteral(
                                              "Ctrl+Alt+%1 is held by another program; the hot key is not available")
                                              .arg(QChar(letter).toUpper());
        return false;
    }
    m_keys.append({id, keycode, kCtrlAlt});
    return true;
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The high bit marks events sent by another client; masking it off accepts those key presses
    // as well.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
    // Lock bits are dropped so any lock state matches, but other modifiers stay, so
    // Ctrl+Alt+Shift+K does not match a Ctrl+Alt+K key.
    const unsigned state = press->state & ~unsigned(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    for (const Key &key : m_keys) {
        if (press->detail == key.keycode && state == key.modifiers) {
            emit activated(key.id);
            // Returning true keeps the press from Qt's own handling.
            return true;
        }
    }
    return false;
}

} // namespace platform
