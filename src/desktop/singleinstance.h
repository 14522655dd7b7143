#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

/// One window per user and display: the first start takes a name on the D-Bus session bus, and
/// a later start on the same display hands its files and folders to that window, which opens
/// them and comes to the front, instead of opening a second window on top of the first. Without
/// a session bus every start has a window of its own.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "de.bildbetrachter.Bildbetrachter.Fenster")

public:
    /// The bus name of the window on this display: the platform and the display are part of
    /// it, so windows on two displays of one user (or on a test's offscreen platform) never
    /// take each other's files.
    static QString serviceName();
    /// Where on the bus the window answers.
    static QString objectPath();

    /// Works on `bus`, the session bus in the program and a bus of their own in tests.
    explicit SingleInstance(QDBusConnection bus = QDBusConnection::sessionBus());
    ~SingleInstance() override;

    /// Hands `nativePaths` (made absolute against the current folder first) to the window that
    /// runs on this display. True when it took them; false when there is no bus, no such
    /// window, or it did not answer within a few seconds (then this start opens its own).
    bool handOver(const QList<QByteArray>& nativePaths);

    /// Makes `window` the one later starts hand their paths to: `open` is called with them,
    /// and the window is shown, raised and activated. False where there is no bus or another
    /// window has the name already.
    bool serve(QWidget& window, std::function<void(const QList<QByteArray>&)> open);

public Q_SLOTS:
    /// What a later start calls on the bus: opens the paths (if any) and raises the window.
    Q_SCRIPTABLE void Open(const QList<QByteArray>& nativePaths);

private:
    QDBusConnection bus_;
    QWidget* window_ = nullptr;
    std::function<void(const QList<QByteArray>&)> open_;
    bool serving_ = false;
};
