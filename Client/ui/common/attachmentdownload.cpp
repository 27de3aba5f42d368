/*
 * Downloads a stored attachment to a local file through the core's FileTransfer and reports each
 * outcome as a balloon. downloadAttachment asks for a target with a save dialog that starts in the
 * user's download folder, and asks before an existing file is overwritten. It then calls
 * downloadAttachmentTo, which checks the store, starts the download and waits for it to finish.
 */
#include "attachmentdownload.h"

#include "clientcore.h"
#include "messagebox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

void tell(ClientCore &core, const QString &text, BalloonIcon icon = BalloonIcon::Information)
{
    emit core.balloon(Balloon{core.text(510), text, icon, 10});
}

bool storeReady(ClientCore &core)
{
    // A disabled store and a busy transfer are each refused with a balloon before anything starts,
    // and the caller gets false.
    if (!core.transfer().config().enabled) {
        tell(core, core.text(507));
        return false;
    }
    if (core.TransferrignData() || core.transfer().isBusy()) {
        tell(core, core.text(146));
        return false;
    }
    return true;
}

} // namespace

bool downloadAttachmentTo(ClientCore &core, const QString &storedName, const QString &targetPath)
{
    if (!storeReady(core))
        return false;
    FileTransfer &transfer = core.transfer();
    // A refused start gives the same message as a busy transfer.
    if (!transfer.download(storedName, targetPath)) {
        tell(core, core.text(146));
        return false;
    }
    // A helper object owned by the transfer holds the connection; deleting it on the first
    // download finish drops the connection, so the result is reported once.
    auto *watch = new QObject(&transfer);
    QObject::connect(&transfer, &FileTransfer::finished, watch,
                     [&core, watch, targetPath](FileTransfer::Operation operation, bool ok, const QString &error) {
                         // Finishes of other operations are ignored and keep the helper alive
                         // until the download's own finish.
                         if (operation != FileTransfer::Operation::Download)
                             return;
                         watch->deleteLater();
                         if (ok)
                             tell(core, core.text(523) + QDir::toNativeSeparators(targetPath));
                         else
                             tell(core, core.text(524) + error, BalloonIcon::Error);
                     });
    return true;
}

void downloadAttachment(ClientCore &core, QWidget *parent, const QString &storedName, const QString &trueFileName)
{
    // An empty stored name or an unready store returns before any dialog opens;
    // downloadAttachmentTo checks the store again once a path is chosen.
    if (storedName.isEmpty() || !storeReady(core))
        return;
    QString proposed = FileTransfer::safeBaseName(trueFileName);
    // The true file name is preferred; if it reduces to nothing, the stored name is used.
    if (proposed.isEmpty())
        proposed = FileTransfer::safeBaseName(storedName);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    auto *dialog = new QFileDialog(parent, core.text(206), QDir(folder).filePath(proposed));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own overwrite prompt is turned off because the handler below asks its own question.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // The dialog is the connection's context, so the handler goes away with the dialog.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [&core, parent, storedName](const QString &path) {
        if (!QFileInfo::exists(path)) {
            downloadAttachmentTo(core, storedName, path);
            return;
        }
        // Only Yes starts the download; No leaves the existing file untouched.
        common::askQuestion(parent, core.text(113), QFileInfo(path).fileName() + core.text(509),
                            QMessageBox::Yes | QMessageBox::No, [&core, storedName, path](bool yes) {
                                if (yes)
                                    downloadAttachmentTo(core, storedName, path);
                            });
    });
    dialog->open();
}
