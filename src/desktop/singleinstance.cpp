#include "desktop/singleinstance.h"

#include "format/filelisting.h"
#include "format/opentarget.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace {

const QString kBaseName = QStringLiteral("de.bildbetrachter.Bildbetrachter");
const QString kInterface = QStringLiteral("de.bildbetrachter.Bildbetrachter.Fenster");

// A window that does not answer in this time is taken for gone: the start opens its own.
constexpr int kAnswerMilliseconds = 5000;

/// The display the platform connects to: X11's without the screen ("host:0.1" is display
/// "host:0"), Wayland's socket, nothing for platforms without one.
QByteArray displayName() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        QByteArray display = qgetenv("DISPLAY");
        const qsizetype colon = display.lastIndexOf(':');
        const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
        if (dot >= 0) {
            display.truncate(dot);
        }
        return display;
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        const QByteArray socket = qgetenv("WAYLAND_DISPLAY");
        return socket.isEmpty() ? QByteArrayLiteral("wayland-0") : socket;
    }
    return {};
}

}  // namespace

QString SingleInstance::serviceName() {
    // Bus name elements take letters, digits and "_" only: the display goes in as hex digits.
    const QByteArray where = QGuiApplication::platformName().toUtf8() + '/' + displayName();
    return kBaseName + QStringLiteral(".Anzeige_") + QString::fromLatin1(where.toHex());
}

QString SingleInstance::objectPath() {
    return QStringLiteral("/de/bildbetrachter/Bildbetrachter");
}

SingleInstance::SingleInstance(QDBusConnection bus) : bus_(std::move(bus)) {
    qDBusRegisterMetaType<QList<QByteArray>>();
}

SingleInstance::~SingleInstance() {
    if (serving_) {
        bus_.unregisterService(serviceName());
        bus_.unregisterObject(objectPath());
    }
}

bool SingleInstance::handOver(const QList<QByteArray>& nativePaths) {
    if (!bus_.isConnected() || !bus_.interface() ||
        !bus_.interface()->isServiceRegistered(serviceName()).value()) {
        return false;
    }
    // The window runs in another folder: relative paths are this start's.
    QList<QByteArray> absolute;
    for (const QByteArray& path : nativePaths) {
        absolute << OpenTarget::absolute(path, FileListing::currentFolder());
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), kInterface,
                                                       QStringLiteral("Open"));
    call << QVariant::fromValue(absolute);
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kAnswerMilliseconds);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool SingleInstance::serve(QWidget& window, std::function<void(const QList<QByteArray>&)> open) {
    if (!bus_.isConnected()) {
        return false;
    }
    window_ = &window;
    open_ = std::move(open);
    // The object first: a start that finds the name finds it answering.
    if (!bus_.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots)) {
        return false;
    }
    if (!bus_.registerService(serviceName())) {
        bus_.unregisterObject(objectPath());
        return false;
    }
    serving_ = true;
    return true;
}

void SingleInstance::Open(const QList<QByteArray>& nativePaths) {
    if (!window_) {
        return;
    }
    window_->show();
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_->raise();
    window_->activateWindow();
    // After the answer has gone: opening may show a message box, which waits for the user,
    // and the start that called must not wait with it.
    if (!nativePaths.isEmpty() && open_) {
        QMetaObject::invokeMethod(
            this, [this, nativePaths] { open_(nativePaths); }, Qt::QueuedConnection);
    }
}
