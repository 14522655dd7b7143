#pragma once

#include "format/progress.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

class CupsLibrary;
typedef struct _http_s http_t;

/// One conversation with the print system, held on a thread of its own over a connection of its
/// own, while the caller's thread keeps reporting progress: a scheduler that is down fails at
/// once, one that hangs is given up after kAnswerWithin without an answer, and the user's
/// "Abbrechen" ends the wait at once. The window never waits on CUPS but through this.
///
/// The work may outlive the call when the scheduler hangs: it then runs on by itself until
/// CUPS answers or gives up, and whatever it captured lives as long. It must capture only
/// values it owns.
namespace CupsCall {

/// How long the print system may stay silent before it counts as not answering.
constexpr std::chrono::seconds kAnswerWithin{5};

/// What the work sees of the caller: how far it has got, and whether it is to stop.
struct Activity {
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> total{0};
    /// Set when the caller stopped waiting (cancelled, or gave up); the work stops as soon
    /// as it can.
    std::atomic<bool> stop{false};
};

/// The work, run with the library, a connection to the scheduler and its activity.
using Work = std::function<void(const CupsLibrary& cups, http_t* http, Activity& activity)>;

/// How a call ended.
enum class End {
    /// The work ran to its end.
    Done,
    /// libcups cannot be loaded (CupsLibrary::get() says why).
    NoLibrary,
    /// No connection to the scheduler; `detail` names the server.
    Unreachable,
    /// The scheduler stayed silent for kAnswerWithin; `detail` names the server.
    NoAnswer,
    /// The progress answered false.
    Cancelled,
};

/// A connection to the scheduler libcups is set up for, given up after kAnswerWithin or once
/// `*stop` is set; null where there is none.
http_t* connect(const CupsLibrary& cups, int* stop = nullptr);

/// Runs `work` and waits for it, reporting the activity's figures to `progress` (which may be
/// empty) every few milliseconds; the scheduler may stay silent for kAnswerWithin.
End run(const Work& work, const Progress& progress, QString* detail);

}  // namespace CupsCall
