#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class ClientCore;
class QPrinter;
class QUrl;
class SafeBrowser;

// The message history viewer: the user's history file rendered with its stylesheet. Links answer
// a message or download its attachment; no other address is opened.
class TplacardFrm : public QWidget
{
    Q_OBJECT

public:
    using ReplyOpener = std::function<void(int userId, const QString &title)>;

    // The viewer of the logged-in user's history, or null when there is none (told with text 120).
    static TplacardFrm *open(ClientCore &core, ReplyOpener openReply, QWidget *parent = nullptr);
    // The history file of the logged-in user.
    static QString historyPath(ClientCore &core);

    TplacardFrm(ClientCore &core, ReplyOpener openReply, const QString &html, QWidget *parent = nullptr);

    QString ID;
    QString Name;

    void linkClicked(const QUrl &url);
    void copyClick();
    void findText(const QString &text);
    void print(QPrinter &printer);
    // Deletes the history after the question; removeNow skips the question.
    void clearClick();
    bool removeNow();

    SafeBrowser *browser() const { return m_browser; }

private:
    ClientCore &m_core;
    ReplyOpener m_openReply;
    SafeBrowser *m_browser;
};
