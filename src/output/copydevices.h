#pragma once

#include <QPointF>

#include <memory>

class QPaintDevice;

/// A page device on which copies of what is drawn can be drawn apart: each copy on a device of
/// its own, in a thread of its own, joined into the page once it is complete. A preview's page
/// image is one: its letters cost more to draw than to lay out, and the copies lie side by side.
class CopyDevices {
public:
    virtual ~CopyDevices() = default;

    /// A device laid out as the page is (its metrics and device pixels) that takes what lands
    /// on the page moved by `offset` device pixels; painted on by one thread, any thread. Null
    /// where none can be made.
    virtual std::unique_ptr<QPaintDevice> makeCopyDevice(QPointF offset) = 0;
    /// Joins what was drawn on `device` (made by makeCopyDevice, its painting ended) into the
    /// page: where the copy drew, the darker of the two, so what the page holds there stays.
    virtual void joinCopy(const QPaintDevice& device) = 0;
};
