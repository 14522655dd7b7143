/*
 * Passes texts from the thread that draws a page to a second thread that paints them on the copy's
 * device. draw() gathers them without a lock, handOver() queues a batch under the mutex, and run()
 * takes the batches out in order until finish() or the destructor ends it. Texts must be drawn
 * before finish(), since no thread is left to paint later ones.
 */
#include "output/copypainter.h"

#include "output/glyphrowpainter.h"

#include <QPaintDevice>
#include <QPainter>

CopyPainter::CopyPainter(std::unique_ptr<QPaintDevice> device, QPointF offset)
    : device_(std::move(device)), offset_(offset) {
    gathering_.reserve(kBatch);
    // Started last, once the members run() reads are set up.
    thread_ = std::thread([this] { run(); });
}

CopyPainter::~CopyPainter() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void CopyPainter::draw(int style, const QFont& font, QPointF baseline, std::size_t key,
                       const QString& text) {
    if (static_cast<std::size_t>(style) >= handed_.size())
        handed_.resize(style + 1);
    std::vector<bool>& handed = handed_[style];
    if (key >= handed.size())
        handed.resize(key + 1, false);
    // Marked when gathered, not when painted: the queue keeps the order, so the text that carries
    // the font and string arrives before those that rely on it.
    if (handed[key]) {
        gathering_.push_back({style, std::nullopt, baseline, key, QString()});
    } else {
        handed[key] = true;
        gathering_.push_back({style, font, baseline, key, text});
    }
    if (gathering_.size() >= kBatch)
        handOver();
}

void CopyPainter::handOver() {
    if (gathering_.empty())
        return;
    std::vector<Text> batch;
    batch.reserve(kBatch);
    // Swapped outside the lock, which then covers only the push; gathering_ gets the reserved,
    // empty vector.
    batch.swap(gathering_);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(batch));
    }
    wake_.notify_one();
}

const QPaintDevice& CopyPainter::finish() {
    handOver();
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    return *device_;
}

void CopyPainter::run() {
    QPainter painter(device_.get());
    // As the page's painter paints its texts.
    painter.setPen(Qt::black);
    GlyphRowPainter rows(painter, device_.get());
    rows.setShift(offset_);
    // Each style's font, as it came with the style's first text.
    std::vector<QFont> fonts;
    for (;;) {
        std::vector<Text> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopped_ || finishing_ || !queue_.empty(); });
            if (stopped_)
                break;
            // Reached with an empty queue only when finishing, so batches still queued are painted
            // first. A stop, checked above, leaves them unpainted.
            if (queue_.empty())
                break;
            batch = std::move(queue_.front());
            queue_.pop_front();
        }
        for (const Text& text : batch) {
            if (text.font) {
                if (static_cast<std::size_t>(text.style) >= fonts.size())
                    fonts.resize(text.style + 1);
                fonts[text.style] = *text.font;
            }
            rows.draw(text.style, fonts[text.style], text.baseline, text.key, text.text);
        }
    }
    bool stopped = false;
    {
        std::lock_guard lock(mutex_);
        stopped = stopped_;
    }
    if (stopped)
        rows.discard();
    else
        rows.flush();
}
