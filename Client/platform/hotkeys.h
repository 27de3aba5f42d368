#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

namespace platform {

// Global hot keys of the desktop. Each registered key emits activated(id) wherever the focus is.
class GlobalHotKeys : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit GlobalHotKeys(QObject *parent = nullptr);
    ~GlobalHotKeys() override;

    // Ctrl+Alt+<letter>; false (with a log line) when another program holds the key.
    bool registerCtrlAlt(int id, char letter);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void activated(int id);

private:
    struct Key {
        int id;
        unsigned keycode;
        unsigned modifiers;
    };
    QList<Key> m_keys;
};

} // namespace platform
