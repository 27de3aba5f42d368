#include "tplacardfrm.h"

#include "attachmentdownload.h"
#include "clientcore.h"
#include "clientstore.h"
#include "historyrender.h"
#include "historystylesheet.h"
#include "inputbox.h"
#include "messagebox.h"
#include "replies.h"
#include "safebrowser.h"

#include <QDir>
#include <QFile>
#include <QAction>
#include <QMenu>
#include <QPrinter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

QString TplacardFrm::historyPath(ClientCore &core)
{
    return QDir(core.paths().MsgPath).filePath(core.store().loginName() + QStringLiteral(".xml"));
}

TplacardFrm *TplacardFrm::open(ClientCore &core, ReplyOpener openReply, QWidget *parent)
{
    const QString msgPath = core.paths().MsgPath;
    QDir().mkpath(msgPath);
    const QString path = historyPath(core);
    if (core.store().loginName().isEmpty() || !QFile::exists(path)) {
        common::showMessage(nullptr, core.text(113), core.text(120));
        return nullptr;
    }
    installHistoryStylesheet(msgPath);
    const QString html = messages::renderHistory(path, QDir(msgPath).filePath(QStringLiteral("Msg.xsl")));
    return new TplacardFrm(core, std::move(openReply), html, parent);
}

TplacardFrm::TplacardFrm(ClientCore &core, ReplyOpener openReply, const QString &html, QWidget *parent)
    : QWidget(parent)
    , m_core(core)
    , m_openReply(std::move(openReply))
    , m_browser(new SafeBrowser)
{
    setWindowTitle(core.text(200));
    auto *file = new QToolButton;
    file->setText(core.text(201));
    file->setPopupMode(QToolButton::InstantPopup);
    file->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(file);
    connect(menu->addAction(core.text(202)), &QAction::triggered, this, &TplacardFrm::copyClick);
    connect(menu->addAction(core.text(203)), &QAction::triggered, this, [this] {
        ShowMyInputBox(this, m_core.text(203), m_core.text(203), 100, m_core.text(24), m_core.text(91),
                       [this](const QString &text) { findText(text); });
    });
    connect(menu->addAction(core.text(204)), &QAction::triggered, this,
            [this] { common::openPrintDialog(this, [this](QPrinter &printer) { print(printer); }); });
    connect(menu->addAction(core.text(205)), &QAction::triggered, this, &TplacardFrm::clearClick);
    file->setMenu(menu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(file, 0, Qt::AlignLeft);
    layout->addWidget(m_browser, 1);
    m_browser->setHtml(html);
    resize(560, 480);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &TplacardFrm::linkClicked);
}

void TplacardFrm::linkClicked(const QUrl &url)
{
    const messages::HistoryLink link = messages::parseHistoryLink(url.toString(QUrl::FullyEncoded));
    switch (link.kind) {
    case messages::HistoryLink::Reply:
        if (link.name != messages::systemSender() && m_openReply)
            m_openReply(messages::replyRecipient(link.name, m_core.store().Employees()), m_core.text(107) + link.title);
        break;
    case messages::HistoryLink::Download:
        if (!link.storedName.isEmpty())
            downloadAttachment(m_core, this, link.storedName, link.fileName);
        break;
    case messages::HistoryLink::Other: break;
    }
}

void TplacardFrm::copyClick()
{
    m_browser->copy();
}

void TplacardFrm::findText(const QString &text)
{
    if (!text.isEmpty() && !m_browser->find(text) && !m_browser->find(text, QTextDocument::FindBackward))
        common::showMessage(this, m_core.text(113), m_core.text(522) + text);
}

void TplacardFrm::print(QPrinter &printer)
{
    m_browser->document()->print(&printer);
}

void TplacardFrm::clearClick()
{
    common::askQuestion(this, m_core.text(121), m_core.text(115) + Name + m_core.text(117),
                        QMessageBox::Ok | QMessageBox::Cancel, [this](bool ok) {
                            if (ok)
                                removeNow();
                        });
}

bool TplacardFrm::removeNow()
{
    if (!QFile::remove(historyPath(m_core))) {
        common::showMessage(this, m_core.text(124), m_core.text(123), QMessageBox::Critical);
        return false;
    }
    hide();
    common::showMessage(nullptr, m_core.text(113), m_core.text(122));
    close();
    return true;
}
