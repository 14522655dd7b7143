#include "desktop/displayguard.h"

#include "messages/commandlinemessages.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace {

// One guard at a time, and only while the application object is made on the main thread:
// the handler's state is the process's.
QString guardedProgram;
QtMessageHandler previousHandler = nullptr;

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> held;

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt would abort next; what it found out is in the sentence, in German.
        const QByteArray sentence =
            (CommandLineMessages::noDisplay(guardedProgram) + QLatin1Char('\n')).toLocal8Bit();
        std::fputs(sentence.constData(), stderr);
        std::fflush(stderr);
        ::_exit(1);
    }
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    if (category.startsWith("qt.qpa")) {
        held.append({type, category, text});
        return;
    }
    previousHandler(type, context, text);
}

}  // namespace

DisplayGuard::DisplayGuard(QString program) {
    guardedProgram = std::move(program);
    previousHandler = qInstallMessageHandler(&onMessage);
}

DisplayGuard::~DisplayGuard() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : std::exchange(held, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        previousHandler(message.type, context, message.text);
    }
}
