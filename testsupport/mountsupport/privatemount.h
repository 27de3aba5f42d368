#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// A tmpfs of the given size on a folder, seen only by the thread that made it and the threads
// it starts from then on: tests that need a read-only or a full file system make one in a
// mount namespace of their own (tests run as root, whom file modes do not stop).
class PrivateMount
{
public:
    PrivateMount(const QString &folder, const char *size);
    ~PrivateMount();
    PrivateMount(const PrivateMount &) = delete;
    PrivateMount &operator=(const PrivateMount &) = delete;

    bool mounted() const { return m_mounted; }
    const std::string &error() const { return m_error; }
    bool setWritable(bool writable);

private:
    QByteArray m_folder;
    bool m_mounted = false;
    std::string m_error;
};
