/*
 * Holds a modal progress dialog back until work outlasts a threshold. Before that, a step only
 * checks the clock. Afterwards it moves the bar, runs pending events and reports a cancel, which
 * is final.
 */
#include "desktop/progressgate.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <utility>

namespace {

// The dialog counts in per mille, so totals beyond int's range still fit.
constexpr int kScale = 1000;

// Counts outside 0 to total are clamped: 1 of 3 gives 333, 5 of 3 gives 1000.
int perMille(std::int64_t done, std::int64_t total) {
    if (total <= 0) {
        return 0;
    }
    const double share =
        static_cast<double>(std::clamp<std::int64_t>(done, 0, total)) / static_cast<double>(total);
    return static_cast<int>(share * kScale);
}

}  // namespace

ProgressGate::ProgressGate(QWidget* parent, QString label, std::chrono::milliseconds showAfter)
    : parent_(parent), label_(std::move(label)), showAfter_(showAfter) {}

void ProgressGate::restart() {
    timer_.start();
}

void ProgressGate::setLabel(const QString& label) {
    label_ = label;
    if (dialog_) {
        dialog_->setLabelText(label_);
    }
}

ProgressGate::~ProgressGate() {
    delete dialog_.data();
}

bool ProgressGate::step(std::int64_t done, std::int64_t total) {
    if (cancelled_) {
        return false;
    }
    if (!timer_.isValid()) {
        timer_.start();
    }
    if (!dialog_) {
        if (timer_.elapsed() < showAfter_.count()) {
            return true;
        }
        dialog_ = new QProgressDialog(label_, QStringLiteral("Abbrechen"), 0, kScale, parent_);
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(0);
        // Reaching 1000 must neither hide nor reset the dialog, since total is approximate and
        // steps may follow.
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->show();
    }
    dialog_->setValue(perMille(done, total));
    QCoreApplication::processEvents();
    // The events just run may have destroyed the dialog along with its parent, which nulls the
    // pointer.
    if (dialog_ && dialog_->wasCanceled()) {
        cancelled_ = true;
    }
    return !cancelled_;
}
