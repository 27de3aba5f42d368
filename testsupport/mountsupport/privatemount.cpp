/*
 * Gives a test a tmpfs on a folder inside a mount namespace of its own, so read-only or full file
 * systems can be made without touching other processes.
 */
#include "privatemount.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

PrivateMount::PrivateMount(const QString &folder, const char *size)
    : m_folder(folder.toLocal8Bit())
{
    const std::string options = std::string("size=") + size;
    // The rec-private remount must come before the tmpfs mount, or the new mount could propagate
    // back to the shared namespace.
    if (::unshare(CLONE_NEWNS) != 0)
        m_error = "unshare(CLONE_NEWNS): ";
    else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        m_error = "making the mounts private: ";
    else if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.c_str()) != 0)
        m_error = "mounting a tmpfs: ";
    else
        m_mounted = true;
    // errno still holds the failed call's code; the prefix names which step failed.
    if (!m_mounted)
        m_error += std::strerror(errno);
}

PrivateMount::~PrivateMount()
{
    if (m_mounted)
        ::umount2(m_folder.constData(), MNT_DETACH);
}

bool PrivateMount::setWritable(bool writable)
{
    // A remount keeps the tmpfs contents and only switches the read-only flag.
    const unsigned long flags = MS_REMOUNT | (writable ? 0 : MS_RDONLY);
    return ::mount(nullptr, m_folder.constData(), nullptr, flags, nullptr) == 0;
}
