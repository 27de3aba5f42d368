#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace shell {

// Names under which the feature windows register their openers.
namespace windows {
inline const QString TFPlan = QStringLiteral("TFPlan");
inline const QString TFQuery = QStringLiteral("TFQuery");
inline const QString TFQueryCon = QStringLiteral("TFQueryCon");
inline const QString TFBoard = QStringLiteral("TFBoard");
inline const QString TFBoardQueryCon = QStringLiteral("TFBoardQueryCon");
inline const QString TFSendMsg = QStringLiteral("TFSendMsg");
inline const QString TplacardFrm = QStringLiteral("TplacardFrm");
inline const QString TFFileList = QStringLiteral("TFFileList");
inline const QString TSystemSetForm = QStringLiteral("TSystemSetForm");
inline const QString TChangeNameAndPasswordForm = QStringLiteral("TChangeNameAndPasswordForm");
inline const QString TFColor = QStringLiteral("TFColor");
inline const QString TAboutForm = QStringLiteral("TAboutForm");
inline const QString TFSysInfo = QStringLiteral("TFSysInfo");
inline const QString TLoginForm = QStringLiteral("TLoginForm");
} // namespace windows

// How a window opens: modal windows block the other windows of the client (shown, never run in
// a nested event loop); a single-instance window is raised instead of opened twice; a kept
// window is created once, hidden, and only hidden again when closed.
enum class Modality { Modal, Modeless };
enum class Instances { Single, Many };
enum class Lifetime { PerOpening, Kept };

// The one place where every window of the client is opened from (tray menu, cell menu, alerts,
// hot keys). A feature window registers a factory; until then its opener does nothing.
class WindowOpeners : public QObject
{
    Q_OBJECT
public:
    // Builds the window; the argument is the opener's (a plan id, a record, ...).
    using Factory = std::function<QWidget *(QWidget *parent, const QVariant &argument)>;

    // Windows are made children of windowParent (the board); the registry itself is owned by its creator.
    explicit WindowOpeners(QWidget *windowParent = nullptr);

    void registerWindow(const QString &name, Modality modality, Instances instances, Factory factory,
                        Lifetime lifetime = Lifetime::PerOpening);
    bool has(const QString &name) const { return m_entries.contains(name); }

    // Opens (or raises) the window; null when nothing is registered under the name. Opened from
    // another window, a new window belongs to it (the window manager keeps it above) and every
    // window is placed over it.
    QWidget *open(const QString &name, const QVariant &argument = {}, QWidget *from = nullptr);
    // Creates a kept window hidden, at start-up.
    QWidget *createHidden(const QString &name);
    // Windows of that name that are open now (kept windows count while they exist).
    QList<QWidget *> openWindows(const QString &name) const;

signals:
    void opened(const QString &name, QWidget *window);

private:
    struct Entry {
        Modality modality = Modality::Modeless;
        Instances instances = Instances::Single;
        Lifetime lifetime = Lifetime::PerOpening;
        Factory factory;
        QList<QPointer<QWidget>> windows;
    };
    QWidget *create(Entry &entry, const QVariant &argument, QWidget *parent);

    QPointer<QWidget> m_parent;
    QHash<QString, Entry> m_entries;
};

} // namespace shell
