#include "tests/support/ReplyCutter.h"
#include "tests/support/TestDatabase.h"
#include "client/core/LoginSession.h"

#include <QDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

namespace vt::test {

namespace {

const int kPort = 5432;

sockaddr_un socketAddress(const QByteArray &path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.constData(), sizeof a.sun_path - 1);
    return a;
}

bool sendAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

// One link: the program's end, the server's end, and what the server has
// said since it was last ready (held until it is ready again).
struct ReplyCutter::Link {
    int client = -1, server = -1;
    QByteArray fromServer; // not yet split into messages
    QByteArray answer;     // whole messages of the answer under way
    bool started = false;  // the server was ready once: the link is made
    bool committed = false; // the answer under way says COMMIT
    void close()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
        client = server = -1;
    }
};

ReplyCutter::ReplyCutter()
{
    const db::ConnectionParams server = serverParams();
    if (!m_dir.isValid() || server.server.isEmpty() || !QDir(server.host()).exists())
        return;
    m_serverSocket = QDir(server.host()).filePath(QStringLiteral(".s.PGSQL.%1").arg(server.port())).toLocal8Bit();
    const QByteArray path = QDir(m_dir.path()).filePath(QStringLiteral(".s.PGSQL.%1").arg(kPort)).toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = socketAddress(path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0
        || ::pipe(m_wake) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    m_listen = fd;
    m_thread = std::thread([this] { serve(); });
}

ReplyCutter::~ReplyCutter()
{
    if (m_listen < 0)
        return;
    m_quit = true;
    const char c = 0;
    (void)::write(m_wake[1], &c, 1);
    m_thread.join();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

db::ConnectionParams ReplyCutter::through(const db::ConnectionParams &p) const
{
    db::ConnectionParams q = p;
    q.server = m_dir.path() + QStringLiteral(":%1").arg(kPort);
    return q;
}

void ReplyCutter::cutAnswer(int n, bool thenStop)
{
    m_cutDone = false;
    m_stopAfterCut = thenStop;
    m_cutAt = n;
}

void ReplyCutter::cutAfterCommit(int n, bool answerLost)
{
    m_cutDone = false;
    m_commitAnswerLost = answerLost;
    m_commitCutAt = n;
}

void ReplyCutter::stopServer()
{
    m_stopped = true;
    m_endAll = true;
    const char c = 0;
    (void)::write(m_wake[1], &c, 1);
    // Ended once the loop has gone round.
    while (m_endAll)
        std::this_thread::yield();
}

void ReplyCutter::serve()
{
    std::vector<Link> links;
    // Server ends of cut links left open, each until its time.
    std::vector<std::pair<int, std::chrono::steady_clock::time_point>> kept;
    char buf[65536];
    while (!m_quit) {
        std::erase_if(kept, [](const auto &k) {
            if (std::chrono::steady_clock::now() < k.second)
                return false;
            ::close(k.first);
            return true;
        });
        if (m_endAll) {
            for (Link &l : links)
                l.close();
            links.clear();
            m_endAll = false;
        }
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (const Link &l : links) {
            fds.push_back({l.client, POLLIN, 0});
            fds.push_back({l.server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 200) < 0)
            continue;
        // A link accepted below waits for the next round: it has no entry
        // in fds yet.
        const size_t polled = links.size();
        if (fds[1].revents)
            (void)::read(m_wake[0], buf, sizeof buf);
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client >= 0) {
                const int server = m_stopped ? -1 : ::socket(AF_UNIX, SOCK_STREAM, 0);
                const sockaddr_un a = socketAddress(m_serverSocket);
                if (server >= 0 && ::connect(server, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0) {
                    links.push_back({client, server, {}, {}});
                } else {
                    if (server >= 0)
                        ::close(server);
                    ::close(client);
                }
            }
        }
        for (size_t i = 0; i < polled; ++i) {
            Link &l = links[i];
            const pollfd &c = fds[2 + 2 * i], &s = fds[3 + 2 * i];
            bool open = true;
            if (c.revents) {
                const ssize_t n = ::recv(l.client, buf, sizeof buf, 0);
                open = n > 0 && sendAll(l.server, QByteArray(buf, n));
            }
            if (open && s.revents) {
                const ssize_t n = ::recv(l.server, buf, sizeof buf, 0);
                open = n > 0;
                if (open)
                    l.fromServer.append(buf, n);
                // Whole messages (a type byte, then a length that counts
                // itself): an answer ends with ReadyForQuery ('Z').
                while (open && l.fromServer.size() >= 5) {
                    quint32 len = 0;
                    std::memcpy(&len, l.fromServer.constData() + 1, 4);
                    len = ntohl(len);
                    if (qsizetype(len) + 1 > l.fromServer.size())
                        break;
                    const char type = l.fromServer.at(0);
                    const QByteArray message = l.fromServer.left(qsizetype(len) + 1);
                    // CommandComplete's tag: a COMMIT that stood.
                    if (type == 'C' && message.mid(5).startsWith("COMMIT"))
                        l.committed = true;
                    l.answer += message;
                    l.fromServer.remove(0, qsizetype(len) + 1);
                    if (type != 'Z')
                        continue;
                    if (std::exchange(l.committed, false) && (++m_commitsSeen, m_commitCutAt > 0)
                        && --m_commitCutAt == 0) {
                        // The commit ran; the link ends after its answer or
                        // with it, and the server stays away (away before
                        // the program can read the answer and go on).
                        m_stopped = true;
                        m_cutDone = true;
                        if (!m_commitAnswerLost)
                            (void)sendAll(l.client, l.answer);
                        open = false;
                        break;
                    }
                    // The answer to the link's start-up is no statement's.
                    const bool statement = std::exchange(l.started, true);
                    if (statement && m_cutAt > 0 && --m_cutAt == 0) {
                        // The statement ran; its answer is lost with the link.
                        m_cutDone = true;
                        if (m_stopAfterCut)
                            m_stopped = true;
                        if (m_passHalf.exchange(false))
                            (void)sendAll(l.client, l.answer.left(l.answer.size() / 2));
                        if (const int ms = m_keepServerMs.exchange(0); ms > 0) {
                            kept.emplace_back(l.server, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
                            l.server = -1;
                        }
                        open = false;
                        break;
                    }
                    open = sendAll(l.client, l.answer);
                    l.answer.clear();
                }
            }
            if (!open)
                l.close();
        }
        std::erase_if(links, [](const Link &l) { return l.client < 0; });
    }
    for (Link &l : links)
        l.close();
    for (const auto &k : kept)
        ::close(k.first);
}


bool CutDesk::ready()
{
    // Made once: the link may stand cut by the last case, to be relinked by
    // the program's own next statement.
    if (cutter)
        return cutter->ok() && link;
    cutter = std::make_unique<ReplyCutter>();
    if (!cutter->ok())
        return false;
    link = std::make_unique<db::Connection>();
    if (!link->open(cutter->through(core::Db().params())))
        link.reset();
    return link != nullptr;
}

void CutDesk::onDesk(const std::function<void()> &step)
{
    std::swap(core::editLogin().connection, link);
    step();
    std::swap(core::editLogin().connection, link);
}

} // namespace vt::test
