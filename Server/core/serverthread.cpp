/*
 * Answers each discovery datagram on its own thread. The thread computes the reply, sends it to
 * the sender over the shared socket, and then marks itself finished so that its owner can destroy
 * it.
 */
#include "serverthread.h"

#include "discovery.h"

#include <sys/socket.h>

TServerThread::TServerThread(int socket, QByteArray datagram, const sockaddr_in &sender, const QString &refusalText)
    : m_socket(socket)
    , m_sender(sender)
{
    // The datagram is moved into the lambda, so it lives exactly as long as the thread needs it.
    m_thread = std::thread([this, datagram = std::move(datagram), refusalText] { run(datagram, refusalText); });
}

TServerThread::~TServerThread()
{
    // Destruction blocks until run has returned.
    m_thread.join();
}

void TServerThread::run(const QByteArray &datagram, const QString &refusalText)
{
    const QByteArray answer = discovery::reply(datagram, refusalText);
    // An empty reply means this datagram gets no answer.
    if (!answer.isEmpty()) {
        // A lost answer is the searcher's to retry.
        ::sendto(m_socket, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr *>(&m_sender), sizeof m_sender);
    }
    m_finished.store(true);
}
