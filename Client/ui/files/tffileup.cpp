#include "tffileup.h"

#include "attachmentrow.h"
#include "clientcore.h"
#include "gbk.h"
#include "tseluserform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

TFFileUp::TFFileUp(DialogContext context, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_attachment(new AttachmentRow(m_context.core, u'p', this))
    , m_toObj(new QLineEdit(this))
    , m_pick(new QPushButton(QStringLiteral("..."), this))
    , m_remark(new QPlainTextEdit(this))
    , m_send(new QPushButton(this))
{
    setObjectName(QStringLiteral("FFileUp"));
    const int tags[] = {files::Everybody, files::Departments, files::Persons};
    auto *audienceRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_audiences[i] = new QRadioButton(this);
        m_audiences[i]->setObjectName(QStringLiteral("bsSkinCheckRadioBox%1").arg(i + 1));
        audienceRow->addWidget(m_audiences[i]);
        connect(m_audiences[i], &QRadioButton::clicked, this, [this, tag = tags[i]] { setAudience(tag); });
    }
    audienceRow->addStretch();
    m_toObj->setObjectName(QStringLiteral("toObj"));
    m_toObj->setEnabled(false);
    auto *recipients = new QHBoxLayout;
    recipients->addWidget(m_toObj, 1);
    recipients->addWidget(m_pick);
    m_remark->setObjectName(QStringLiteral("Remark"));
    auto *form = new QFormLayout;
    form->addRow(m_context.text(173), m_attachment);
    form->addRow(QString(), audienceRow);
    form->addRow(m_context.text(267), recipients);
    form->addRow(m_context.text(641), m_remark);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_send);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(460, 320);

    connect(m_pick, &QPushButton::clicked, this, &TFFileUp::bsSkinButton1Click);
    connect(m_send, &QPushButton::clicked, this, &TFFileUp::bsSendClick);
    connect(m_remark, &QPlainTextEdit::textChanged, this, [this] {
        const QByteArray bytes = gbk::encode(m_remark->toPlainText());
        if (bytes.size() > files::kRemarkBytes)
            m_remark->setPlainText(
                gbk::decode(QByteArrayView(bytes).first(gbk::wholeCharPrefix(bytes, files::kRemarkBytes))));
    });
    loadTexts();
}

void TFFileUp::loadTexts()
{
    setWindowTitle(m_context.text(632));
    m_audiences[0]->setText(m_context.text(268));
    m_audiences[1]->setText(m_context.text(83));
    m_audiences[2]->setText(m_context.text(269));
    m_send->setText(m_context.text(270));
}

void TFFileUp::showEvent(QShowEvent *event)
{
    loadTexts();
    m_audiences[2]->setChecked(true);
    setAudience(files::Persons);
    if (m_context.userFont)
        applyUserFont(this, m_context.userFont());
    QDialog::showEvent(event);
}

void TFFileUp::setAudience(int typeId)
{
    TypeID = typeId;
    m_pick->setEnabled(typeId != files::Everybody);
    if (typeId == files::Everybody)
        setRecipients({}, {}, false);
}

void TFFileUp::bsSkinButton1Click()
{
    m_pick->setEnabled(false);
    auto *picker = new TSelUserForm(m_context.core, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->Roleid = 3;
    picker->typeid_ = files::pickerTypeFor(TypeID);
    connect(picker, &QDialog::finished, this, [this, picker](int result) {
        if (result == QDialog::Accepted) {
            const picker::PickerChoice choice = picker->choice();
            setRecipients(QList<int>(choice.ids.begin(), choice.ids.end()), choice.names, choice.overLimit);
        }
        m_pick->setEnabled(TypeID != files::Everybody);
    });
    picker->open();
}

void TFFileUp::setRecipients(const QList<int> &ids, const QStringList &names, bool overLimit)
{
    RoomInfo = ids.mid(0, files::kMaxRecipients);
    m_toObj->setText(names.mid(0, files::kMaxRecipients).join(u','));
    if (overLimit)
        showMessage(this, m_context, TypeID == files::Departments ? 169 : 92);
}

void TFFileUp::bsSendClick()
{
    ClientCore &core = m_context.core;
    const bool transferring = core.TransferrignData() || m_attachment->isUploading();
    if (const int problem = files::checkFileUpload(transferring, TypeID, RoomInfo, m_attachment->trueFileName())) {
        showMessage(this, m_context, problem);
        return;
    }
    const Employee *me = core.Me();
    if (!me) {
        showMessage(this, m_context, 158);
        return;
    }
    const files::UploadedFile file{m_attachment->trueFileName(), m_attachment->fileName(), m_attachment->fileSize()};
    const TCBFile record = files::buildFileRecord(TypeID, RoomInfo, m_toObj->text(), file, m_remark->toPlainText(),
                                                  me->ID, me->Name.text(), QDateTime::currentDateTime());
    if (!core.sendAddFile(record)) {
        showMessage(this, m_context, 158);
        return;
    }
    m_send->setEnabled(false);
    QTimer::singleShot(100, this, &QDialog::accept);
}
