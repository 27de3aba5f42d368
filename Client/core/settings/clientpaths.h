#pragma once

#include <QString>

// Where the client reads and writes. The program's folder is read-only and shared; everything
// written (history, copied sounds and pictures) lives under the user's data folder.
struct ClientPaths {
    QString ApplicationPath; // the user's data folder, with its trailing separator
    QString ResPath; // the program's folder, with its trailing separator
    QString SoundPath;
    QString MsgPath;
    QString PicPath;

    // ApplicationPath from QStandardPaths::AppDataLocation (follows XDG_DATA_HOME).
    static ClientPaths standard();
    static ClientPaths under(const QString &dataFolder, const QString &programFolder);

    // The background picture a Face setting names: the user's copy in PicPath, else the built-in
    // picture of that name; empty when neither exists. Only the file name of face counts.
    QString pictureFile(const QString &face) const;
    // The alert sound a MsgSound setting names (a file name, or an old full path of which only
    // the name counts): the user's copy in SoundPath, else the sound shipped with the program;
    // the user's path when neither exists.
    QString soundFile(const QString &msgSound) const;
};
