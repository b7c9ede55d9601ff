#pragma once
// A socket between the program and the test server that can lose a reply:
// the statement reaches the server and runs, the server's answer never comes
// back, and the link is gone, as when a network drops at the worst moment.
#include "platform/db/Connection.h"

#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vt::test {

class ReplyCutter {
public:
    // Listens beside the test server (its socket folder); ok() tells.
    ReplyCutter();
    ~ReplyCutter();
    ReplyCutter(const ReplyCutter &) = delete;
    ReplyCutter &operator=(const ReplyCutter &) = delete;

    bool ok() const { return m_listen >= 0; }
    // The same database and login, reached through here.
    db::ConnectionParams through(const db::ConnectionParams &p) const;

    // The n-th answer to a statement the server completes from now (1: the
    // next; each statement's or batch's answer ends with the server ready
    // again; a link's start-up is none) is
    // dropped whole and its link closed; every link after it passes, or,
    // with thenStop, none does until startServer().
    void cutAnswer(int n, bool thenStop = false);
    // The next cut leaves the server's end of the link open this long, as a
    // network fault no one told the server about: its session lives on.
    void keepServerSide(int ms) { m_keepServerMs = ms; }
    // The next cut answer's first half reaches the program before the link
    // ends: a list cut half way.
    void passHalfOfCut() { m_passHalf = true; }
    // The n-th answer to a COMMIT from now (1: the next) reaches the
    // program whole (the work is stored and the program knows it), then the
    // link ends and no link gets through until startServer(): the server
    // gone right after a save. With answerLost that answer is lost with the
    // link instead, so that the program cannot know whether the work is
    // stored.
    void cutAfterCommit(int n, bool answerLost = false);
    // How many answers to a COMMIT have passed or been cut so far.
    int commitsSeen() const { return m_commitsSeen; }
    // Whether the cut asked for came.
    bool cutDone() const { return m_cutDone; }
    // No new link gets through, and every open one ends: a stopped server.
    void stopServer();
    // Links get through again.
    void startServer() { m_stopped = false; }

private:
    struct Link;
    void serve();

    QTemporaryDir m_dir;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    QByteArray m_serverSocket;
    std::atomic<int> m_cutAt{0};
    std::atomic<bool> m_cutDone{false};
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_stopAfterCut{false};
    std::atomic<bool> m_endAll{false};
    std::atomic<bool> m_quit{false};
    std::atomic<int> m_keepServerMs{0};
    std::atomic<bool> m_passHalf{false};
    std::atomic<int> m_commitCutAt{0};
    std::atomic<bool> m_commitAnswerLost{false};
    std::atomic<int> m_commitsSeen{0};
    std::thread m_thread;
};

// The desk's link through a cutter, made on first use, beside the run's
// own link kept straight to the server for the checks.
struct CutDesk {
    std::unique_ptr<ReplyCutter> cutter;
    std::unique_ptr<db::Connection> link;
    // False when the cutter or the link through it could not be made.
    bool ready();
    // Runs step with the program's link through the cutter.
    void onDesk(const std::function<void()> &step);
};

} // namespace vt::test
