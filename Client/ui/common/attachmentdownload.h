#pragma once

#include <QString>

class ClientCore;
class QWidget;

// Downloads a stored attachment: the file store must be open and idle; the user picks where
// (proposed: the safe base name of the sender's file name), is asked before an existing file
// is replaced, and the download never destroys that file when it fails. Outcomes are balloons.
void downloadAttachment(ClientCore &core, QWidget *parent, const QString &storedName, const QString &trueFileName);

// Starts the download to a chosen target; false when the store is closed or busy (told).
bool downloadAttachmentTo(ClientCore &core, const QString &storedName, const QString &targetPath);
