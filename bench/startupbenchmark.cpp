#include "startupbenchmark.h"

#include "pipetext.h"

#include "desktop/mainwindow.h"
#include "figuretable.h"
#include "format/filelisting.h"
#include "output/qtprintersurface.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QWidget>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long monotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Ends the process at the first paint of the watched window, after telling when it came.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // After this paint the frame is flushed; quitting from the event loop lets it be.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::printf("%lld\n", monotonicNanoseconds());
                    std::fflush(stdout);
                    QApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

}  // namespace

int StartupBenchmark::showOnce(const char* which, int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    const std::string kind(which);
    const bool bare = kind == "bare" || kind == "text";
    // The program's own start, as app/main.cpp has it.
    std::unique_ptr<QtPrinterSurface> printer;
    std::unique_ptr<QWidget> window;
    if (bare) {
        window = std::make_unique<QWidget>();
        // The program's window is 13740 × 5085 twips, 15 to a pixel.
        window->setFixedSize(13740 / 15, 5085 / 15);
        if (kind == "text") {
            // One line of text: the font database and a first shaping, which every window with
            // a letter on it pays.
            auto* label = new QLabel(QStringLiteral("Bildbetrachter"), window.get());
            label->move(8, 8);
        }
    } else {
        printer = std::make_unique<QtPrinterSurface>();
        window = std::make_unique<MainWindow>(*printer, FileListing::currentFolder());
    }
    window->installEventFilter(&firstPaint);
    window->show();
    return app.exec();
}

std::optional<double> StartupBenchmark::startOnce(const char* which) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string self = "/proc/self/exe";
    std::string argument = std::string(kFlag) + which;
    char* argv[] = {self.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const long long started = monotonicNanoseconds();
    const bool spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    const std::string output = readToEndAndClose(fds[0]);
    if (!spawned) {
        return std::nullopt;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty()) {
        return std::nullopt;
    }
    return (std::strtoll(output.c_str(), nullptr, 10) - started) / 1e9;
}

void StartupBenchmark::addRows(FigureTable& table, int runs) {
    const char* kinds[] = {"window", "bare", "text"};
    std::vector<double> seconds[3];
    for (int i = 0; i < runs; ++i) {
        // In turn, so that a busy moment of the machine falls on all of them.
        for (int k = 0; k < 3; ++k) {
            if (const auto value = startOnce(kinds[k])) {
                seconds[k].push_back(*value);
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        std::vector<double>& values = seconds[k];
        if (!values.empty()) {
            std::sort(values.begin(), values.end());
            table.recordSeconds(std::string("startup/") + kinds[k], values[values.size() / 2]);
        }
    }
    const std::string median = " (median of " + std::to_string(runs) + ")";
    table.addTimeRatio("Start-up to the first frame, window against a bare QWidget" + median,
                       "startup/window", "startup/bare", 1.3);
    table.addTimeRatio(
        "Start-up to the first frame, window against a QWidget with one QLabel" + median,
        "startup/window", "startup/text", std::nullopt);
}
