#include "startupbenchmark.h"
#include "monotonic.h"

#include "benchfiles.h"
#include "pipetext.h"

#include "desktop/mainwindow.h"
#include "desktop/picturebox.h"
#include "figuretable.h"
#include "output/qtprintersurface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QObject>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

/// This process's environment with some variables set anew. An empty LD_LIBRARY_PATH is left
/// out: it has the loader look for every library in the working folder first, which a user's
/// start does not pay and which costs more in a folder of many files.
class Environment {
public:
    explicit Environment(const std::map<std::string, std::string>& changed) {
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text(*entry);
            const std::string name = text.substr(0, text.find('='));
            if (changed.count(name) == 0 && text != "LD_LIBRARY_PATH=") {
                texts_.push_back(text);
            }
        }
        for (const auto& [name, value] : changed) {
            texts_.push_back(name + '=' + value);
        }
        for (std::string& text : texts_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
    }
    char** get() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

/// Starts `argv` (looked up on PATH where it has no slash) in `folder`; its standard output
/// goes to `outFd` where that is not -1. Returns the pid or -1.
pid_t spawn(std::vector<std::string> argv, char** envp, const char* folder, int outFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    }
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        posix_spawn_file_actions_adddup2(&actions, null, STDERR_FILENO);
    }
    // The program lists the folder it is started in.
    if (folder != nullptr) {
        posix_spawn_file_actions_addchdir_np(&actions, folder);
    }
    std::vector<char*> pointers;
    for (std::string& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), envp) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (null >= 0) {
        ::close(null);
    }
    return pid;
}

/// Runs `argv` and returns what it printed, or nothing where it failed.
std::optional<std::string> output(const std::vector<std::string>& argv, char** envp,
                                  const char* folder) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    const pid_t pid = spawn(argv, envp, folder, fds[1]);
    ::close(fds[1]);
    std::string text = readToEndAndClose(fds[0]);
    if (pid < 0 || !exitedCleanly(pid) || text.empty()) {
        return std::nullopt;
    }
    return text;
}

/// Seconds from just before the spawn to the first frame the program stamps.
std::optional<double> startOnce(const std::string& program, char** envp, const char* folder) {
    const long long started = monotonicNanoseconds();
    const auto printed = output({program}, envp, folder);
    if (!printed) {
        return std::nullopt;
    }
    return (std::strtoll(printed->c_str(), nullptr, 10) - started) / 1e9;
}

/// A virtual X display of its own (Xvfb), for as long as the object lives.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        // Xvfb writes its display number into the descriptor it is given, once it is ready.
        const std::string fd = std::to_string(fds[1]);
        Environment environment({});
        pid_ = spawn({"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                     environment.get(), nullptr, -1);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty()) {
            name_ = ':' + number;
        }
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            exitedCleanly(pid_);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    /// ":N", or empty where Xvfb could not be started.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// A folder of `count` empty .dov files.
bool makeFolder(const QString& path, int count) {
    const QByteArray folder = QFile::encodeName(path);
    if (::mkdir(folder.constData(), 0755) != 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/bild%06d.dov", i);
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            return false;
        }
        ::close(fd);
    }
    return true;
}

/// The start-up rows of one platform: "offscreen", or "xcb" on `display`.
void addPlatformRows(FigureTable& table, int runs, const std::string& platform,
                     const std::string& display, const std::string& folders) {
    const std::string programFolder = [] {
        char path[4096];
        const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
        std::string self(path, length > 0 ? static_cast<std::size_t>(length) : 0);
        return self.substr(0, self.rfind('/') + 1);
    }();
    std::map<std::string, std::string> variables = {{"QT_QPA_PLATFORM", platform},
                                                    {"BB_FIRST_FRAME_STAMP", "1"}};
    if (!display.empty()) {
        variables["DISPLAY"] = display;
    }
    Environment environment(variables);
    const std::string program = programFolder + "bildbetrachter";
    const std::string bare = programFolder + "bildbetrachter-barewindow";
    const std::string empty = folders + "/leer";
    const std::string tenThousand = folders + "/zehntausend";
    const std::string hundredThousand = folders + "/hunderttausend";
    struct Start {
        const char* name;
        std::string program;
        std::string folder;
        std::vector<double> seconds;
    };
    std::vector<Start> starts = {{"bare", bare, empty, {}},
                                 {"window", program, empty, {}},
                                 {"files10000", program, tenThousand, {}},
                                 {"files100000", program, hundredThousand, {}}};
    for (int i = 0; i < runs; ++i) {
        // In turn, so that a busy moment of the machine falls on all of them, and every other
        // round the other way round: no start always follows the same one (the large folders'
        // starts leave the machine busier than the others do).
        for (std::size_t k = 0; k < starts.size(); ++k) {
            Start& start = starts[i % 2 == 0 ? k : starts.size() - 1 - k];
            if (const auto value =
                    startOnce(start.program, environment.get(), start.folder.c_str())) {
                start.seconds.push_back(*value);
            }
        }
    }
    const std::string prefix = "startup-" + platform + "/";
    for (const Start& start : starts) {
        if (!start.seconds.empty()) {
            table.recordSeconds(prefix + start.name, median(start.seconds));
        }
    }
    const bool xvfb = platform == "xcb";
    const std::string where = xvfb ? "under Xvfb" : "offscreen";
    const std::string count = " (median of " + std::to_string(runs) + ")";
    table.addTimeRatio(
        "Start-up to the first frame " + where + ", against a bare Qt program of its own" + count,
        prefix + "window", prefix + "bare", xvfb ? std::optional<double>(1.1) : std::nullopt);
    table.addTimeRatio("First frame " + where +
                           " with 10,000 files in the folder, against an "
                           "empty folder" +
                           count,
                       prefix + "files10000", prefix + "window",
                       xvfb ? std::optional<double>(1.3) : std::nullopt);
    table.addTimeRatio("First frame " + where +
                           " with 100,000 files in the folder, against an empty folder" + count,
                       prefix + "files100000", prefix + "window",
                       xvfb ? std::optional<double>(1.5) : std::nullopt);
}

/// Holds Down through the ten files on `display`: the frames shown, and the time from the last
/// key to the last frame.
void addHoldDownRows(FigureTable& table, const std::string& display) {
    constexpr int kFiles = 10;
    constexpr std::int64_t kSize = std::int64_t{1} << 30;
    BenchFiles files;
    bool written = files.isValid();
    for (int i = 0; written && i < kFiles; ++i) {
        written = !files
                       .write(QStringLiteral("bild%1.dov").arg(i), 16, kSize,
                              BenchFiles::Content::DenseEnds)
                       .isEmpty();
    }
    std::optional<long> frames;
    if (written && !display.empty()) {
        Environment environment({{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}});
        const auto printed = output(
            {"/proc/self/exe", std::string(StartupBenchmark::kFlag) +
                                   "holddown:" + QFile::encodeName(files.folder()).toStdString()},
            environment.get(), nullptr);
        long shown = 0;
        long long lag = 0;
        if (printed && std::sscanf(printed->c_str(), "%ld %lld", &shown, &lag) == 2) {
            frames = shown;
            table.recordSeconds("holddown/lag", lag / 1e9);
            table.recordSeconds("holddown/keyinterval", 0.040);
        }
    }
    table.addCount(
        "Holding Down through ten 1 GiB files at 25 presses a second under Xvfb: "
        "pictures shown",
        frames, kFiles);
    table.addTimeRatio(
        "Holding Down through ten 1 GiB files: time from the last key to its "
        "picture, against one key interval",
        "holddown/lag", "holddown/keyinterval", 1.0);
}

/// Notes each paint of a picture surface with the time and the picture it shows.
class PaintLog : public QObject {
public:
    explicit PaintLog(const MainWindow& window) : window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            paints.push_back({monotonicNanoseconds(), window_.state().picture.selectedPath});
        }
        return QObject::eventFilter(watched, event);
    }

    struct Paint {
        long long when;
        QString picture;
    };
    std::vector<Paint> paints;

private:
    const MainWindow& window_;
};

}  // namespace

int StartupBenchmark::showOnce(const char* which, int argc, char** argv) {
    const std::string kind(which);
    const std::string holdDown = "holddown:";
    if (kind.rfind(holdDown, 0) == 0) {
        return holdDownOnce(which + holdDown.size(), argc, argv);
    }
    return 2;
}

int StartupBenchmark::holdDownOnce(const char* folder, int argc, char** argv) {
    QApplication app(argc, argv);
    QtPrinterSurface printer;
    MainWindow window(printer, QByteArray(folder));
    PaintLog log(window);
    auto* ausgabe = window.findChild<PictureBox*>(QStringLiteral("Ausgabe"));
    auto* list = window.findChild<QListWidget*>(QStringLiteral("File1"));
    if (ausgabe == nullptr || list == nullptr || list->count() != 10) {
        return 1;
    }
    ausgabe->installEventFilter(&log);
    window.show();
    window.activateWindow();
    list->setFocus();
    QElapsedTimer waited;
    waited.start();
    while ((log.paints.empty() || !window.isActiveWindow()) && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        window.activateWindow();
    }
    if (!window.isActiveWindow()) {
        return 1;
    }
    log.paints.clear();

    // The keys come from another process at their own pace, whatever the window does; the
    // moment the last one was sent is taken on a thread of its own.
    std::atomic<long long> keysDone{0};
    std::thread keys([&keysDone] {
        std::vector<std::string> command = {"xdotool", "key", "--delay", "40"};
        for (int i = 0; i < 10; ++i) {
            command.push_back("Down");
        }
        const pid_t pid = spawn(command, environ, nullptr, -1);
        const bool done = pid > 0 && exitedCleanly(pid);
        keysDone = done ? monotonicNanoseconds() : -1;
    });
    // Half a second after the last key is more than any lag the figure allows.
    while (keysDone == 0 || (keysDone > 0 && monotonicNanoseconds() < keysDone + 500'000'000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    keys.join();
    if (keysDone < 0) {
        return 1;
    }
    std::set<QString> shown;
    long long lastNew = 0;
    for (const PaintLog::Paint& paint : log.paints) {
        if (!paint.picture.isEmpty() && shown.insert(paint.picture).second) {
            lastNew = paint.when;
        }
    }
    std::printf("%zu %lld\n", shown.size(), std::max(0LL, lastNew - keysDone.load()));
    return 0;
}

void StartupBenchmark::addRows(FigureTable& table, int runs) {
    QTemporaryDir folders;
    const bool made = folders.isValid() && makeFolder(folders.filePath("leer"), 0) &&
                      makeFolder(folders.filePath("zehntausend"), 10000) &&
                      makeFolder(folders.filePath("hunderttausend"), 100000);
    const std::string path = made ? QFile::encodeName(folders.path()).toStdString() : "/nowhere";
    addPlatformRows(table, runs, "offscreen", {}, path);
    const VirtualDisplay display;
    addPlatformRows(table, runs, "xcb", display.name(), path);
    addHoldDownRows(table, display.name());
}
