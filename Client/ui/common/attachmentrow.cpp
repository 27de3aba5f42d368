/*
 * Lets the user choose a file, uploads it to the file store and shows it as the attachment once
 * the transfer reports success. chooseFile checks that transfers are enabled and idle, then opens
 * a non-blocking file dialog whose choice goes to attach, which starts the upload and keeps its
 * names and size pending. The transfer object's progress and finished signals reach every row, so
 * m_uploading marks the row whose upload is running; uploadFinished either promotes the pending
 * values or reports the error.
 */
#include "attachmentrow.h"

#include "clientcore.h"
#include "listtext.h"
#include "messagebox.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

AttachmentRow::AttachmentRow(ClientCore &core, QChar letter, QWidget *parent)
    : QWidget(parent)
    , m_core(core)
    , m_letter(letter)
    , m_button(new QPushButton(core.text(173)))
    , m_name(new QLabel(core.text(506)))
    , m_progress(new QProgressBar)
{
    m_progress->setVisible(false);
    m_progress->setMaximumHeight(14);
    m_progress->setTextVisible(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addWidget(m_name, 1);
    layout->addWidget(m_progress);
    connect(m_button, &QPushButton::clicked, this, &AttachmentRow::chooseFile);
    // Downloads, and uploads this row did not start, also finish here; uploadFinished drops them.
    connect(&core.transfer(), &FileTransfer::finished, this, &AttachmentRow::uploadFinished);
    connect(&core.transfer(), &FileTransfer::transferProgress, this, [this](qint64 done, qint64 total) {
        if (!m_uploading)
            return;
        // attach sets the range 0..0, a busy bar, until the first report turns it into per-mille:
        // 512 of 2048 bytes gives 250, and a total of 0 gives 0.
        m_progress->setRange(0, 1000);
        m_progress->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
    });
}

QString AttachmentRow::storedName(const QDateTime &when, QChar letter)
{
    // Fourteen digits of date and 24-hour time, three of milliseconds, then the letter: 18
    // characters.
    return when.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + letter;
}

// An upload still running is not stopped; when it succeeds it fills the row again.
void AttachmentRow::clear()
{
    m_trueFileName.clear();
    m_fileName.clear();
    m_fileSize = 0;
    m_name->setText(m_core.text(506));
}

void AttachmentRow::setAttachment(const QString &trueFileName, const QString &fileName)
{
    m_trueFileName = trueFileName;
    m_fileName = fileName;
    m_fileSize = 0;
    m_name->setText(trueFileName.isEmpty() ? m_core.text(506) : trueFileName);
}

void AttachmentRow::chooseFile()
{
    const QString title = m_core.text(113);
    if (!m_core.transfer().config().enabled) {
        common::showMessage(this, title, m_core.text(507));
        return;
    }
    if (m_core.TransferrignData()) {
        common::showMessage(this, title, m_core.text(146));
        return;
    }
    auto *dialog = new QFileDialog(this, m_core.text(206));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        // attach also returns false while an upload runs or when uploadFile refuses; the message
        // then tells of a busy store unless transfers have been disabled meanwhile.
        if (!attach(path))
            common::showMessage(this, m_core.text(113), m_core.text(m_core.transfer().config().enabled ? 146 : 507));
    });
    dialog->open();
}

bool AttachmentRow::attach(const QString &localPath)
{
    if (m_uploading || !m_core.transfer().config().enabled)
        return false;
    const QString stored = storedName(QDateTime::currentDateTime(), m_letter);
    if (!m_core.uploadFile(localPath, stored))
        return false;
    // The new values stay pending until success, so a failed upload leaves the earlier attachment
    // shown.
    m_uploading = true;
    m_pendingTrue = util::attachmentName(localPath);
    m_pendingSize = QFileInfo(localPath).size();
    m_pendingStored = stored;
    m_button->setEnabled(false);
    m_progress->setRange(0, 0);
    m_progress->setVisible(true);
    return true;
}

void AttachmentRow::uploadFinished(FileTransfer::Operation operation, bool ok, const QString &error)
{
    if (!m_uploading || operation != FileTransfer::Operation::Upload)
        return;
    m_uploading = false;
    m_button->setEnabled(true);
    m_progress->setVisible(false);
    if (!ok) {
        common::showMessage(this, m_core.text(124), m_core.text(524) + error, QMessageBox::Critical);
        emit failed(error);
        return;
    }
    m_trueFileName = m_pendingTrue;
    m_fileName = m_pendingStored;
    m_fileSize = m_pendingSize;
    m_name->setText(m_trueFileName);
    emit attached(m_trueFileName, m_fileName);
}
