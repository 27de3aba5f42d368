#pragma once

#include "filetransfer.h"

#include <QChar>
#include <QString>
#include <QWidget>

class ClientCore;
class QLabel;
class QProgressBar;
class QPushButton;

// The attachment of a window being written: "附件" chooses a file and uploads it to the file
// store under "yyyymmddhhnnsszzz" + the caller's letter (p plans and files, b announcements,
// m messages), with progress. Empty ("无") until an upload succeeded.
class AttachmentRow : public QWidget
{
    Q_OBJECT

public:
    AttachmentRow(ClientCore &core, QChar letter, QWidget *parent = nullptr);

    QString trueFileName() const { return m_trueFileName; } // name on the sender's disk
    QString fileName() const { return m_fileName; } // name in the file store
    qint64 fileSize() const { return m_fileSize; } // bytes of the uploaded file, 0 for none
    bool isUploading() const { return m_uploading; }
    void clear();
    // Shows the attachment a record already has; an upload replaces it.
    void setAttachment(const QString &trueFileName, const QString &fileName);
    QPushButton *button() const { return m_button; }
    QLabel *nameLabel() const { return m_name; }

    // Uploads a file as the button's file dialog does after the choice.
    bool attach(const QString &localPath);
    // The stored name for an upload at that moment.
    static QString storedName(const QDateTime &when, QChar letter);

signals:
    void attached(const QString &trueFileName, const QString &fileName);
    void failed(const QString &error);

private:
    void chooseFile();
    void uploadFinished(FileTransfer::Operation operation, bool ok, const QString &error);

    ClientCore &m_core;
    QChar m_letter;
    QPushButton *m_button;
    QLabel *m_name;
    QProgressBar *m_progress;
    QString m_pendingTrue;
    QString m_pendingStored;
    qint64 m_pendingSize = 0;
    QString m_trueFileName;
    QString m_fileName;
    qint64 m_fileSize = 0;
    bool m_uploading = false;
};
