#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>

#include <QProgressDialog>
class QWidget;

/// Lets a long piece of work show how far it has got and be cancelled, without a dialog
/// flashing up for work that is over at once: the window-modal progress dialog with
/// "Abbrechen" only appears once the work has run longer than `showAfter`.
///
/// The time counts from the work's first step, not from when the gate was made: what comes
/// before it (a print's printer dialog, which the user may keep open as long as they like) is
/// not the work. Call it now and then from the work; it keeps the window's events flowing so
/// the button works, and answers false from the moment the user has cancelled.
class ProgressGate {
public:
    /// Work that is over sooner than this never shows the dialog.
    static constexpr std::chrono::milliseconds kShowAfter{500};

    ProgressGate(QWidget* parent, QString label, std::chrono::milliseconds showAfter = kShowAfter);
    ~ProgressGate();

    ProgressGate(const ProgressGate&) = delete;
    ProgressGate& operator=(const ProgressGate&) = delete;

    /// `done` out of about `total` steps; false when the work is to stop. The first call
    /// starts the clock.
    bool step(std::int64_t done, std::int64_t total);
    /// Counts the delay from now, as if the work started only now; a dialog already shown
    /// stays.
    void restart();

    /// Says from now on what the work does (a poster's print: which sheet).
    void setLabel(const QString& label);

    bool cancelled() const { return cancelled_; }
    /// The dialog once it is shown, else null.
    QProgressDialog* dialog() const { return dialog_; }

private:
    QWidget* parent_;
    QString label_;
    std::chrono::milliseconds showAfter_;
    /// Started by the first step.
    QElapsedTimer timer_;
    QPointer<QProgressDialog> dialog_;
    bool cancelled_ = false;
};
