#include "output/cupscall.h"

#include "output/cupslibrary.h"

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

/// What the caller and the work share; the work's thread keeps it alive after a caller that
/// gave up.
struct Shared {
    CupsCall::Activity activity;
    std::mutex mutex;
    std::condition_variable finished;
    bool over = false;
    bool connected = false;
    QString server;
    /// For httpConnect2: nonzero stops a connection being made.
    int stopConnecting = 0;
};

/// libcups asks this whenever the scheduler has been silent for a second: 1 waits on, 0 gives
/// the request up.
int keepWaiting(http_t*, void* data) {
    return static_cast<Shared*>(data)->activity.stop ? 0 : 1;
}

void converse(const CupsLibrary* cups, const CupsCall::Work& work, Shared& shared) {
    const QString server = QString::fromLocal8Bit(cups->server());
    http_t* http = CupsCall::connect(*cups, &shared.stopConnecting);
    {
        const std::lock_guard lock(shared.mutex);
        shared.server = server;
        shared.connected = http != nullptr;
    }
    if (http != nullptr) {
        cups->setTimeout(http, 1.0, keepWaiting, &shared);
        work(*cups, http, shared.activity);
        cups->close(http);
    }
    const std::lock_guard lock(shared.mutex);
    shared.over = true;
    shared.finished.notify_all();
}

}  // namespace

namespace CupsCall {

http_t* connect(const CupsLibrary& cups, int* stop) {
    return cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                        static_cast<int>(std::chrono::milliseconds(kAnswerWithin).count()), stop);
}

End run(const Work& work, const Progress& progress, QString* detail) {
    const auto cups = CupsLibrary::get();
    if (!cups) {
        detail->clear();
        return End::NoLibrary;
    }
    auto shared = std::make_shared<Shared>();
    std::thread([cups = cups.value(), work, shared] { converse(cups, work, *shared); }).detach();

    std::unique_lock lock(shared->mutex);
    std::int64_t lastDone = -1;
    auto lastChange = Clock::now();
    while (!shared->over) {
        shared->finished.wait_for(lock, std::chrono::milliseconds(20));
        if (shared->over)
            break;
        const std::int64_t done = shared->activity.done;
        if (done != lastDone) {
            lastDone = done;
            lastChange = Clock::now();
        }
        lock.unlock();
        const bool goOn = !progress || progress(done, shared->activity.total);
        lock.lock();
        if (!goOn || Clock::now() - lastChange > kAnswerWithin) {
            shared->activity.stop = true;
            std::atomic_ref<int>(shared->stopConnecting).store(1);
            *detail = shared->server.isEmpty() ? QString::fromLocal8Bit(cups.value()->server())
                                               : shared->server;
            // A stop the work notices at once (between two blocks it sends) still ends it
            // here, so a cancelled job is cancelled before the print is over.
            shared->finished.wait_for(lock, std::chrono::milliseconds(goOn ? 0 : 1500),
                                      [&] { return shared->over; });
            return goOn ? End::NoAnswer : End::Cancelled;
        }
    }
    *detail = shared->server;
    return shared->connected ? End::Done : End::Unreachable;
}

}  // namespace CupsCall
