/*
 * Makes the German sentences for refused command lines. parseError() works out afterwards, from
 * the arguments and the parser's list of unknown names, what the parser objected to; the other
 * functions fill fixed sentences with the caller's values. Where several texts go into one
 * sentence, a single arg() call fills them all, so that percent signs in typed text are not taken
 * for places.
 */
#include "messages/commandlinemessages.h"

#include <QCommandLineParser>

namespace {

/// An option's name as typed: one dash before a letter, two before a word.
QString dashed(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

/// "--size=3" and "-s" give "size" and "s".
QString optionName(const QString& argument) {
    // Without a "=" the section is the whole argument, so "-s" passes through unchanged to the
    // stripping of its dashes.
    QString name = argument.section(QLatin1Char('='), 0, 0);
    return name.mid(name.startsWith(QLatin1String("--")) ? 2 : 1);
}

}  // namespace

namespace CommandLineMessages {

QString parseError(const QCommandLineParser& parser, const QStringList& arguments,
                   const QStringList& valueOptions,
                   const std::function<QString(const QString&)>& shown) {
    // An empty std::function must not be called (it would throw), hence the test before each use.
    const auto show = [&shown](const QString& text) { return shown ? shown(text) : text; };
    // Has to come first: an unknown "--foo=1" is not in `valueOptions` either and would otherwise
    // be reported below as an option that takes no value. Only the first unknown name is told.
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        return QStringLiteral("Die Option „%1“ ist unbekannt.").arg(show(dashed(unknown.front())));
    }
    // The parser takes the argument after an option as its value, so only an option at the
    // very end can lack one; after "--" nothing is an option.
    const QStringList given = arguments.mid(1);
    // Only the arguments before the first "--" are looked at, the program's own name already
    // dropped; without a "--" the index is -1 and the whole list counts.
    const qsizetype end = given.indexOf(QStringLiteral("--"));
    const QStringList optionPart = end < 0 ? given : given.first(end);
    if (!optionPart.isEmpty()) {
        const QString& last = optionPart.last();
        // An argument with "=" brings its value along, even an empty one, so it does not count as
        // lacking one. For "--size" at the end, the name looked up in `valueOptions` is "size".
        if (last.startsWith(QLatin1Char('-')) && !last.contains(QLatin1Char('=')) &&
            valueOptions.contains(optionName(last))) {
            return QStringLiteral("Der Option „%1“ fehlt ihr Wert.").arg(show(last));
        }
    }
    // What is left: a value given to an option that takes none ("--force=ja").
    for (const QString& argument : optionPart) {
        // Only the long form is tested, and the sentence shows the part before "=": "--force=ja"
        // is named as "--force".
        if (argument.startsWith(QLatin1String("--")) && argument.contains(QLatin1Char('=')) &&
            !valueOptions.contains(optionName(argument))) {
            return QStringLiteral("Die Option „%1“ nimmt keinen Wert.")
                .arg(show(argument.section(QLatin1Char('='), 0, 0)));
        }
    }
    // Nothing above matched, so the parser's own text is passed on in brackets rather than lost.
    return QStringLiteral("Die Befehlszeile lässt sich nicht lesen (%1).")
        .arg(show(parser.errorText()));
}

QString helpHint(const QString& program) {
    return QStringLiteral("Mit „%1 --help“ erscheint eine Übersicht der Aufrufe.").arg(program);
}

QString sizeOutOfRange(const QString& typed, int largest) {
    // One arg() for both: a typed "%1" must not be taken for a place of its own.
    return QStringLiteral("Die Größe „%1“ ist keine ganze Zahl von 1 bis %2.")
        .arg(typed, QString::number(largest));
}

QString notTwoPaths(qsizetype count) {
    return QStringLiteral(
               "Es braucht genau zwei Pfade, die Textgrafik und die PNG-Datei; gegeben sind %1.")
        .arg(count);
}

// "%00" is passed in as an argument, not written into the sentence, where arg() could read a
// percent sign with digits as a place. The URI may itself hold sequences such as "%20"; filled in
// the same call, they stay as they are.
QString uriWithNul(const QString& uri) {
    return QStringLiteral(
               "Die Adresse „%1“ enthält „%2“, ein Nullzeichen, das in keinem Dateinamen "
               "stehen kann; sie wird nicht gelesen.")
        .arg(uri, QStringLiteral("%00"));
}

// Both texts come from the URI, so they too are filled in one call.
QString uriOfOtherHost(const QString& uri, const QString& host) {
    return QStringLiteral(
               "Die Adresse „%1“ nennt den Rechner „%2“; nur Dateien dieses Rechners lassen sich "
               "öffnen (file:///… oder file://localhost/…).")
        .arg(uri, host);
}

QString notATextGraphic(const QString& path) {
    return QStringLiteral(
               "Die Datei „%1“ ist keine Textgrafik: sie ist kürzer als ein Kopfsatz (16 Bytes).")
        .arg(path);
}

QString outputIsInput(const QString& output, const QString& input) {
    return QStringLiteral(
               "Die Ausgabe „%1“ ist dieselbe Datei wie die Eingabe „%2“; sie wird nicht "
               "überschrieben.")
        .arg(output, input);
}

// The program's name stands twice, at the start and in the example call; one arg() replaces every
// "%1".
QString noDisplay(const QString& program) {
    return QStringLiteral(
               "%1: Es ist keine grafische Anzeige zu finden, auf der sich das Fenster öffnen "
               "ließe. Bitte in einer Sitzung mit grafischer Oberfläche starten, oder mit "
               "DISPLAY (X11) bzw. WAYLAND_DISPLAY auf eine laufende Anzeige zeigen, etwa "
               "„DISPLAY=:0 %1“ oder über „ssh -X“.")
        .arg(program);
}

QString printOptionAlone(const QString& option) {
    return QStringLiteral(
               "Die Option --%1 gehört zum Drucken ohne Fenster: bitte --pdf AUSGABE.pdf oder "
               "--drucken dazu angeben.")
        .arg(option);
}

QString pdfOrPrinter() {
    return QStringLiteral("--pdf und --drucken schließen einander aus: bitte nur eines angeben.");
}

QString postcardsOrPoster() {
    return QStringLiteral(
        "--postkarten und --plakat schließen einander aus: bitte nur eines angeben.");
}

// The number is made a string first because the arg() that fills several places at once takes
// strings. `typed` is shown as it was entered, so it need not be a number.
QString sheetsAcrossOutOfRange(const QString& typed, int most) {
    return QStringLiteral(
               "„%1“ ist keine Zahl von Blättern nebeneinander: Erlaubt sind ganze Zahlen von 1 "
               "bis %2.")
        .arg(typed, QString::number(most));
}

QString notOnePicture(qsizetype count) {
    return QStringLiteral("Zum Drucken braucht es genau ein Bild; gegeben sind %1.").arg(count);
}

// The path is the last thing filled in, so a "%1" within a file name is left alone.
QString pdfExists(const QString& path) {
    return QStringLiteral(
               "Die Datei „%1“ gibt es schon; sie bleibt, wie sie ist. Zum Ersetzen bitte "
               "--ersetzen angeben.")
        .arg(path);
}

QString printNotDone(const QString& path) {
    return QStringLiteral("„%1“ wurde nicht gedruckt.").arg(path);
}

}  // namespace CommandLineMessages
