// bb-mimetypeof: prints the MIME type that the shared MIME database gives each file name, by its
// name alone (the files need not exist), one "NAME<TAB>TYPE" line each; an empty TYPE when no
// type matches. With --content first, the files are read too, as a file manager does where
// names alone leave the type open (*.sty: a text graphic or a LaTeX style). check-install asks it,
// with XDG_DATA_DIRS pointing at the scratch prefix, which types an installed Bildbetrachter gives
// the text graphics' names. It reads the database as file managers built on Qt do.

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList names = QCoreApplication::arguments().mid(1);
    const bool byContent = !names.isEmpty() && names.front() == QLatin1String("--content");
    if (byContent) {
        names.removeFirst();
    }
    if (names.isEmpty()) {
        std::fputs("Aufruf: bb-mimetypeof [--content] NAME...\n", stderr);
        return 2;
    }
    const QMimeDatabase database;
    for (const QString& name : names) {
        const QMimeType type = database.mimeTypeForFile(
            name, byContent ? QMimeDatabase::MatchDefault : QMimeDatabase::MatchExtension);
        std::printf("%s\t%s\n", name.toLocal8Bit().constData(),
                    type.isValid() ? type.name().toLocal8Bit().constData() : "");
    }
    return 0;
}
