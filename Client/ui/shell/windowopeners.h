#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QFont>
#include <QWidget>

#include <functional>
#include <map>

namespace shell {

// Every window the openers know; each window folder registers its own.
enum class Window {
    // plans
    TFPlan,
    PlanShown, // a plan the server sent
    TFQuery,
    TFQueryCon,
    PlanPrint,
    PlanStatus,
    // announcements
    TFBoard,
    ReceivedBoard, // an announcement the server sent
    TFBoardQueryCon,
    TFBoardPrint,
    // messages
    TFSendMsg,
    TplacardFrm,
    TFSysInfo,
    // files
    TFFileList,
    TFFileUp,
    // settings and account
    TSystemSetForm,
    TLoginForm,
    TChangeNameAndPasswordForm,
    TAboutForm,
    TFUserDetail,
    // colours
    TFColor,
    // calendar
    CalendarSubscription,
};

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

    void registerWindow(Window name, Modality modality, Instances instances, Factory factory,
                        Lifetime lifetime = Lifetime::PerOpening);
    bool has(Window name) const { return m_entries.contains(name); }

    // Opens (or raises) the window; null when nothing is registered under the name. Opened from
    // another window, a new window belongs to it (the window manager keeps it above) and every
    // window is placed over it.
    QWidget *open(Window name, const QVariant &argument = {}, QWidget *from = nullptr);
    // Creates a kept window hidden, at start-up.
    QWidget *createHidden(Window name);
    // Windows of that name that are open now (kept windows count while they exist).
    QList<QWidget *> openWindows(Window name) const;

    // The user's font: every window opened here takes it when it is made.
    std::function<QFont()> userFont;
    // A new font chosen: the open windows (kept ones too) take it at once.
    void applyUserFont(const QFont &font);

signals:
    void opened(shell::Window name, QWidget *window);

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
    std::map<Window, Entry> m_entries;
};

} // namespace shell
