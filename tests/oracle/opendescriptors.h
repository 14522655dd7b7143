#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

/// The descriptors this process holds open, taken before and after a piece of work to show
/// that it left none open: what each points at ("3 -> /tmp/x.dov"), read from /proc/self/fd,
/// and the lowest free descriptor number, which shows a leak where there is no /proc too.
/// The descriptors used to take the snapshot are left out.
class OpenDescriptors {
public:
    static OpenDescriptors take();

    /// Sorted; empty where there is no /proc.
    const QStringList& list() const { return list_; }
    bool fromProc() const { return fromProc_; }
    int lowestFree() const { return lowestFree_; }
    /// The list and the lowest free number as one line, for failure messages.
    QString describe() const;

    bool operator==(const OpenDescriptors&) const = default;

private:
    QStringList list_;
    bool fromProc_ = false;
    int lowestFree_ = -1;
};

inline void PrintTo(const OpenDescriptors& descriptors, std::ostream* out) {
    *out << descriptors.describe().toStdString();
}
