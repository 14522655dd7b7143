#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QPaintDevice;

/// Draws one copy of a page's texts in a thread of its own, on a device of its own (see
/// CopyDevices): the texts come in the order the page draws them and are laid out and drawn
/// there as GlyphRowPainter draws them on the page, each moved by the copy's offset.
class CopyPainter {
public:
    /// Starts the thread; throws std::system_error where none can be started.
    CopyPainter(std::unique_ptr<QPaintDevice> device, QPointF offset);
    /// Stops what is still to be drawn and waits for the thread.
    ~CopyPainter();

    CopyPainter(const CopyPainter&) = delete;
    CopyPainter& operator=(const CopyPainter&) = delete;

    /// As GlyphRowPainter::draw on the page; drawn in the copy's thread, moved by its offset.
    void draw(int style, const QFont& font, QPointF baseline, std::size_t key, const QString& text);
    /// Draws what is still to come and waits until the copy is complete: the device then holds
    /// it, no longer painted on.
    const QPaintDevice& finish();

    /// How many texts are handed to the thread at once: few hand-overs, a short wait at the end.
    static constexpr std::size_t kBatch = 2048;

private:
    /// A text to draw. The font and the text come only with the first text of their style and
    /// key, which is all the copy's GlyphRowPainter lays out: the threads then share no data
    /// whose counts both would change for every text.
    struct Text {
        int style;
        std::optional<QFont> font;
        QPointF baseline;
        std::size_t key;
        QString text;
    };

    /// Hands what is gathered to the thread.
    void handOver();
    /// The thread: paints the batches as they come until finished or stopped.
    void run();

    std::unique_ptr<QPaintDevice> device_;
    QPointF offset_;
    std::vector<Text> gathering_;
    /// Whether a text of each style and key was handed over already.
    std::vector<std::vector<bool>> handed_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::vector<Text>> queue_;
    bool finishing_ = false;
    bool stopped_ = false;
    std::thread thread_;
};
