// The command lines of every program: help and version under the same options everywhere, and
// file:// URIs that name no local path refused instead of read as another file.

#include "desktop/commandline.h"
#include "support/printers.h"
#include "support/programrun.h"
#include "support/testtexts.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

namespace {

using testtexts::expectWords;
using testtexts::latin1;

// One row of the URI table. The `path` decides which half of the test runs: with a value the
// argument must be accepted and give exactly these bytes, without one it must be refused with a
// message that holds the `words`. A row with a path can leave `words` empty, as they are not
// looked at there.
struct UriCase {
    const char* name;
    const char* argument;
    /// The path it gives; empty where it is refused.
    std::optional<QByteArray> path;
    /// Words the refusal names.
    QStringList words;
};

// The rows below are registered as `Cases/UriArgument`, so the plain `TEST(UriArgument, ...)`
// further down belongs to a suite of its own and does not use this fixture. A filter has to read
// `*UriArgument.*` to run both.
class UriArgument : public testing::TestWithParam<UriCase> {};

// Both programs that take URIs read them alike: the viewer's files and folders, and the
// thumbnailer's input and output.
TEST_P(UriArgument, isALocalPathOrRefused) {
    const UriCase& c = GetParam();
    const QString argument = QString::fromLatin1(c.argument);
    const CommandLine::Viewer viewer =
        CommandLine::parseViewer({QStringLiteral("bildbetrachter"), argument}, QStringLiteral("1"));
    // The argument is tried once in the input's place and once in the output's, each time beside a
    // plain path that is fine by itself. A refusal can therefore only come from the argument under
    // test.
    const CommandLine::Thumbnailer input = CommandLine::parseThumbnailer(
        {QStringLiteral("t"), argument, QStringLiteral("/tmp/x.png")}, QStringLiteral("1"));
    const CommandLine::Thumbnailer output = CommandLine::parseThumbnailer(
        {QStringLiteral("t"), QStringLiteral("/tmp/a.dov"), argument}, QStringLiteral("1"));
    if (c.path) {
        EXPECT_EQ(viewer.exitCode, std::nullopt) << viewer.errors.toStdString();
        EXPECT_EQ(viewer.paths, QList<QByteArray>{*c.path});
        EXPECT_EQ(input.input, *c.path);
        EXPECT_EQ(output.output, *c.path);
        return;
    }
    // The list's type is spelled out because the three pointers have two different types, from
    // which no common one would be deduced. As pointers to the shared base they can go through the
    // same checks of exit code and message.
    for (const CommandLine::Outcome* outcome :
         std::initializer_list<const CommandLine::Outcome*>{&viewer, &input, &output}) {
        EXPECT_EQ(outcome->exitCode, 2);
        for (const QString& word : c.words) {
            EXPECT_TRUE(outcome->errors.contains(word))
                << word.toStdString() << " missing in " << outcome->errors.toStdString();
        }
    }
    // A refused argument must not stay behind among the paths, where a caller that looks at them
    // before the exit code would open it.
    EXPECT_TRUE(viewer.paths.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UriArgument,
    testing::Values(
        UriCase{"plainPath", "/tmp/haus.dov", QByteArray("/tmp/haus.dov"), {}},
        UriCase{"localUri", "file:///tmp/ha%20us.dov", QByteArray("/tmp/ha us.dov"), {}},
        UriCase{"localhost", "file://localhost/tmp/haus.dov", QByteArray("/tmp/haus.dov"), {}},
        UriCase{"localhostInCapitals",
                "file://LOCALHOST/tmp/haus.dov",
                QByteArray("/tmp/haus.dov"),
                {}},
        // A NUL would end the path after "ha": another file would be read or written.
        UriCase{"escapedNul",
                "file:///tmp/ha%00us.dov",
                std::nullopt,
                {"file:///tmp/ha%00us.dov", "%00", "Nullzeichen"}},
        UriCase{"escapedNulAtTheEnd", "file:///tmp/haus.dov%00", std::nullopt, {"%00"}},
        // Another computer's file is not this computer's file of the same path.
        UriCase{"otherHost",
                "file://otherhost/tmp/haus.dov",
                std::nullopt,
                {"file://otherhost/tmp/haus.dov", "„otherhost“", "Rechner"}}),
    testcases::caseName);

// The host's name differs from machine to machine, so it is asked for at run time and cannot be a
// row of the table above.
TEST(UriArgument, acceptsThisComputersOwnName) {
    const QString host = QSysInfo::machineHostName();
    ASSERT_FALSE(host.isEmpty());
    const CommandLine::Viewer viewer = CommandLine::parseViewer(
        {QStringLiteral("bildbetrachter"), QStringLiteral("file://%1/tmp/a.dov").arg(host)},
        QStringLiteral("1"));
    EXPECT_EQ(viewer.exitCode, std::nullopt) << viewer.errors.toStdString();
    EXPECT_EQ(viewer.paths, QList<QByteArray>{"/tmp/a.dov"});
}

TEST(ViewerCommandLine, takesTheOptionForAWindowOfItsOwn) {
    // Both spellings go through the same checks, and `<< option` tells which of them failed. The
    // option has to set the flag and must not turn up among the paths, which hold `a.dov` alone.
    for (const char* option : {"-n", "--neues-fenster"}) {
        const CommandLine::Viewer line =
            CommandLine::parseViewer({QStringLiteral("bildbetrachter"), QString::fromLatin1(option),
                                      QStringLiteral("a.dov")},
                                     QStringLiteral("1"));
        EXPECT_EQ(line.exitCode, std::nullopt) << option;
        EXPECT_TRUE(line.newWindow) << option;
        EXPECT_EQ(line.paths, QList<QByteArray>{"a.dov"}) << option;
    }
    // The counterpart without the option: a flag that was on by default would pass the loop above
    // unnoticed.
    const CommandLine::Viewer plain = CommandLine::parseViewer(
        {QStringLiteral("bildbetrachter"), QStringLiteral("a.dov")}, QStringLiteral("1"));
    EXPECT_FALSE(plain.newWindow);
}

// ---------------------------------------------------------------------------------------------
// Every program, run

struct OptionCase {
    const char* program;
    const char* option;
};

// Runs the built programs as child processes, one test for each pair of program and option, so
// that a failure names the pair.
class EveryProgram : public testing::TestWithParam<OptionCase> {};

// The help under -h, --help and --hilfe alike, the version under --version, without a display
// and on stdout; nothing on stderr.
TEST_P(EveryProgram, takesTheHelpAndVersionOptions) {
    const OptionCase& c = GetParam();
    QProcess process;
    // This environment starts out empty and gets nothing but `PATH`, so `DISPLAY`,
    // `WAYLAND_DISPLAY` or `QT_QPA_PLATFORM` of the test run are not handed on. A program that set
    // up its window system before it looked at its options would fail here, even on a developer's
    // desktop.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    process.setProcessEnvironment(environment);
    // `BB_BINARY_DIR` has to be a macro for a string literal, since it is joined to "/" by the
    // compiler inside `QStringLiteral`.
    process.start(QStringLiteral(BB_BINARY_DIR "/") + QLatin1String(c.program),
                  {QLatin1String(c.option)});
    // The wait also returns false if the program could not be started, so a program that was not
    // built ends the test here and not in the comparisons of its output.
    ASSERT_TRUE(process.waitForFinished(30000));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // The version is compared as a whole, with its line end: program name, one space, version,
    // newline. The help is longer and changes with the options, so only its start and a few words
    // are fixed.
    if (QLatin1String(c.option) == QLatin1String("--version")) {
        EXPECT_EQ(output, QLatin1String(c.program) + QLatin1Char(' ') + projectVersion() +
                              QLatin1Char('\n'));
    } else {
        EXPECT_TRUE(output.startsWith(QStringLiteral("Aufruf: ") + QLatin1String(c.program)))
            << output.toStdString();
        // The help names the options it was reached by.
        EXPECT_TRUE(output.contains(QStringLiteral("--hilfe"))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("--version"))) << output.toStdString();
    }
    EXPECT_FALSE(errors.contains(QStringLiteral("qt.qpa"))) << errors.toStdString();
    // The first letter is left out so that both "Unknown" and "unknown" are found, as in a
    // complaint about an unknown option.
    EXPECT_FALSE(errors.contains(QStringLiteral("nknown"))) << errors.toStdString();
}

// Pairs each of the five programs with each of the four options, which gives 20 cases. A new
// program has to be added to the inner list here to be covered.
std::vector<OptionCase> everyProgramAndOption() {
    std::vector<OptionCase> cases;
    for (const char* program :
         {"bildbetrachter", "bildbetrachter-thumbnailer", "bb-pbm2tg", "bb-tg2png", "bb-img2tg"}) {
        for (const char* option : {"-h", "--help", "--hilfe", "--version"}) {
            cases.push_back({program, option});
        }
    }
    return cases;
}

// GoogleTest takes only letters, digits and underscores in the name of a case and wants each name
// once. The other characters are replaced, so `bb-pbm2tg` with `--help` becomes `bb_pbm2tg__help`,
// and the two underscores keep long options apart from the short `-h`.
INSTANTIATE_TEST_SUITE_P(Options, EveryProgram, testing::ValuesIn(everyProgramAndOption()),
                         [](const auto& info) {
                             std::string name =
                                 std::string(info.param.program) + std::string(info.param.option);
                             for (char& character : name) {
                                 // The cast is needed because `std::isalnum` is undefined for
                                 // negative values, which a plain `char` can have.
                                 if (!std::isalnum(static_cast<unsigned char>(character))) {
                                     character = '_';
                                 }
                             }
                             return name;
                         });

// The page is given beside the program because the two names need not agree: `bb-pbm2tg` is
// described in `pbmtotextgrafik.1`.
struct ManPageCase {
    const char* program;
    const char* page;
};

class ManPage : public testing::TestWithParam<ManPageCase> {};

// Every long option the help names is in the program's man page too (as groff writes a dash).
TEST_P(ManPage, namesEveryOptionOfTheHelp) {
    const ManPageCase& c = GetParam();
    QProcess process;
    process.start(QStringLiteral(BB_BINARY_DIR "/") + QLatin1String(c.program),
                  {QStringLiteral("--hilfe")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    QFile page(QStringLiteral(BB_SOURCE_DIR "/data/man/") + QLatin1String(c.page));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // Latin-1 gives a character for any byte, so decoding cannot fail, and the option names
    // searched for are plain ASCII.
    const QString manual = QString::fromLatin1(page.readAll());
    QStringList options;
    // Captures the name without its two leading dashes: `--neues-fenster` gives `neues-fenster`,
    // and in `--size=64` the match would end before the equals sign. A name needs at least two
    // characters and starts with a small letter, so a bare `--` in the help is passed over.
    auto matches = QRegularExpression(QStringLiteral("--([a-z][a-z-]+)")).globalMatch(help);
    while (matches.hasNext()) {
        options << matches.next().captured(1);
    }
    // Without this lower bound, an empty help text or a pattern that no longer fits would leave
    // the loop below with nothing to compare, and the test would pass.
    ASSERT_GE(options.size(), 3) << help.toStdString();
    for (const QString& option : options) {
        // Works on a copy, as the inner dashes have to be escaped too: `neues-fenster` is looked
        // for as `\-\-neues\-fenster`.
        QString escaped = option;
        escaped.replace(QLatin1Char('-'), QStringLiteral("\\-"));
        EXPECT_TRUE(manual.contains(QStringLiteral("\\-\\-") + escaped))
            << c.page << " does not name --" << option.toStdString();
    }
}

// The cases are named after the page, not the program, with the dot replaced: `bildbetrachter.1`
// becomes `bildbetrachter_1`.
INSTANTIATE_TEST_SUITE_P(Programs, ManPage,
                         testing::Values(ManPageCase{"bildbetrachter", "bildbetrachter.1"},
                                         ManPageCase{"bildbetrachter-thumbnailer",
                                                     "bildbetrachter-thumbnailer.1"},
                                         ManPageCase{"bb-pbm2tg", "pbmtotextgrafik.1"},
                                         ManPageCase{"bb-img2tg", "bildtotextgrafik.1"}),
                         [](const auto& info) {
                             std::string name = info.param.page;
                             for (char& character : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(character))) {
                                     character = '_';
                                 }
                             }
                             return name;
                         });

// ---------------------------------------------------------------------------------------------
// The command line, parsed

struct ParseCase {
    const char* name;
    QStringList arguments;
    // Empty means that the program goes on with the paths; a value means that it ends at once with
    // this code, 0 after help or version and 2 after a wrong option.
    std::optional<int> exitCode;
    // Bytes and not `QString`, because a file name on Linux need not be valid UTF-8 and has to
    // reach the file system unchanged.
    QList<QByteArray> paths;
    /// Words on stdout and on stderr.
    QStringList output;
    QStringList errors;
};

class ViewerCommandLine : public testing::TestWithParam<ParseCase> {};

TEST_P(ViewerCommandLine, givesThePathsOrEnds) {
    const ParseCase& c = GetParam();
    const CommandLine::Viewer line = CommandLine::parseViewer(c.arguments, "9.8.7");
    EXPECT_EQ(line.exitCode, c.exitCode);
    EXPECT_EQ(line.paths, c.paths);
    expectWords(line.output, c.output);
    expectWords(line.errors, c.errors);
    // An empty word list stands for an empty text, which a search for words alone would not
    // establish. Stray output on either stream therefore fails the case.
    if (c.output.isEmpty()) {
        EXPECT_EQ(line.output, "");
    }
    if (c.errors.isEmpty()) {
        EXPECT_EQ(line.errors, "");
    }
}

// Among Qt's own options, `-platform offscreen` and `-name x` take the next argument along, while
// `-style=fusion` and `--reverse` stand alone; `a.dov` right after `--reverse` must thus remain a
// path. After `--` even `-h.dov` is a path. Where help or an error ends the program, no path is
// given, although `a.dov` follows in two of these rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerCommandLine,
    testing::Values(
        ParseCase{"none", latin1({"bildbetrachter"}), std::nullopt, {}, {}, {}},
        ParseCase{
            "oneFile", latin1({"bildbetrachter", "baum.dov"}), std::nullopt, {"baum.dov"}, {}, {}},
        ParseCase{"severalInTheirOrder",
                  latin1({"bildbetrachter", "/b/zwei.dov", "eins.dov", "ordner"}),
                  std::nullopt,
                  {"/b/zwei.dov", "eins.dov", "ordner"},
                  {},
                  {}},
        ParseCase{"bytesThatAreNotUtf8",
                  latin1({"bildbetrachter", "/tmp/b\xe4r.dov"}),
                  std::nullopt,
                  {"/tmp/b\xe4r.dov"},
                  {},
                  {}},
        ParseCase{"fileUriAsSomeFileManagersPass",
                  latin1({"bildbetrachter", "file:///tmp/mein%20Bild%C3%A4.dov"}),
                  std::nullopt,
                  {"/tmp/mein Bild\xc3\xa4.dov"},
                  {},
                  {}},
        ParseCase{"dashDashBeforeANameWithADash",
                  latin1({"bildbetrachter", "--", "-h.dov"}),
                  std::nullopt,
                  {"-h.dov"},
                  {},
                  {}},
        ParseCase{"qtsOwnOptionsAreNoPaths",
                  latin1({"bildbetrachter", "-platform", "offscreen", "-style=fusion", "--reverse",
                          "a.dov", "-name", "x"}),
                  std::nullopt,
                  {"a.dov"},
                  {},
                  {}},
        ParseCase{"help",
                  latin1({"bildbetrachter", "--help"}),
                  0,
                  {},
                  {"Aufruf: bildbetrachter", "DATEI|ORDNER", "--version", ".kif", "Strg+O"},
                  {}},
        ParseCase{"helpShort",
                  latin1({"bildbetrachter", "-h", "a.dov"}),
                  0,
                  {},
                  {"Aufruf: bildbetrachter"},
                  {}},
        ParseCase{"version",
                  latin1({"bildbetrachter", "--version"}),
                  0,
                  {},
                  {"bildbetrachter 9.8.7\n"},
                  {}},
        ParseCase{"versionShort",
                  latin1({"bildbetrachter", "-v"}),
                  0,
                  {},
                  {"bildbetrachter 9.8.7\n"},
                  {}},
        ParseCase{"unknownOption",
                  latin1({"bildbetrachter", "--farbe", "a.dov"}),
                  2,
                  {},
                  {},
                  {"„--farbe“", "unbekannt", "bildbetrachter --help"}},
        ParseCase{"unknownShortOption",
                  latin1({"bildbetrachter", "-x"}),
                  2,
                  {},
                  {},
                  {"„-x“", "unbekannt"}}));

TEST(ViewerCommandLine, readsArgvAsBytes) {
    // One name holds the raw byte FC, the other the same byte as `%FC` in a URI. Neither is valid
    // UTF-8, and both have to come out as that single byte.
    const char* argv[] = {"bildbetrachter", "/tmp/gr\xfcn.dov", "file:///tmp/r%FCck.dov"};
    const CommandLine::Viewer line =
        CommandLine::parseViewer(CommandLine::fromArgv(3, argv), "1.0");
    // The second literal is split after `\xfc` because a hexadecimal escape runs on as long as hex
    // digits follow, and the `c` of "ck" is one. In `\xfcn` the `n` ends the escape by itself.
    EXPECT_EQ(line.paths, (QList<QByteArray>{"/tmp/gr\xfcn.dov",
                                             "/tmp/r\xfc"
                                             "ck.dov"}));
}

// The size and the two files count only in rows without an exit code. In the refused rows they are
// 0 and empty just to fill their places.
struct ThumbnailerParseCase {
    const char* name;
    QStringList arguments;
    std::optional<int> exitCode;
    int size;
    QByteArray input;
    QByteArray output;
    QStringList errors;
};

class ThumbnailerCommandLine : public testing::TestWithParam<ThumbnailerParseCase> {};

TEST_P(ThumbnailerCommandLine, givesTheSizeAndTheFilesOrEnds) {
    const ThumbnailerParseCase& c = GetParam();
    const CommandLine::Thumbnailer line = CommandLine::parseThumbnailer(c.arguments, "1.0");
    EXPECT_EQ(line.exitCode, c.exitCode);
    // After a refusal the size and the files are left unchecked, so the parser is free in what it
    // leaves there; the exit code and the message are all that is fixed.
    if (!c.exitCode) {
        EXPECT_EQ(line.size, c.size);
        EXPECT_EQ(line.input, c.input);
        EXPECT_EQ(line.output, c.output);
    }
    expectWords(line.errors, c.errors);
}

// Without `-s` the size must be 128. The sizes 0 and 5000 are both refused with the value quoted,
// and the message for 0 also has to name 4096. Exactly two paths are wanted, and the message gives
// the number found: "1" for `b.dov` alone, "3" for `a b c`.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailerCommandLine,
    testing::Values(
        ThumbnailerParseCase{"asTheEntryRunsIt",
                             latin1({"t", "-s", "256", "/a/b.dov", "/tmp/x.png"}),
                             std::nullopt,
                             256,
                             "/a/b.dov",
                             "/tmp/x.png",
                             {}},
        ThumbnailerParseCase{"defaultSize",
                             latin1({"t", "b.dov", "x.png"}),
                             std::nullopt,
                             128,
                             "b.dov",
                             "x.png",
                             {}},
        ThumbnailerParseCase{"longOption",
                             latin1({"t", "--size=64", "b.dov", "x.png"}),
                             std::nullopt,
                             64,
                             "b.dov",
                             "x.png",
                             {}},
        ThumbnailerParseCase{"uriInput",
                             latin1({"t", "-s", "32", "file:///a/b%20c.dov", "x.png"}),
                             std::nullopt,
                             32,
                             "/a/b c.dov",
                             "x.png",
                             {}},
        ThumbnailerParseCase{
            "sizeZero", latin1({"t", "-s", "0", "b.dov", "x.png"}), 2, 0, {}, {}, {"„0“", "4096"}},
        ThumbnailerParseCase{"sizeNoNumber",
                             latin1({"t", "-s", "groß", "b.dov", "x.png"}),
                             2,
                             0,
                             {},
                             {},
                             {"keine ganze Zahl"}},
        ThumbnailerParseCase{"sizeTooLarge",
                             latin1({"t", "-s", "5000", "b.dov", "x.png"}),
                             2,
                             0,
                             {},
                             {},
                             {"„5000“"}},
        ThumbnailerParseCase{
            "oneFile", latin1({"t", "b.dov"}), 2, 0, {}, {}, {"genau zwei Pfade", "1"}},
        ThumbnailerParseCase{
            "threeFiles", latin1({"t", "a", "b", "c"}), 2, 0, {}, {}, {"genau zwei Pfade", "3"}},
        ThumbnailerParseCase{
            "unknownOption", latin1({"t", "-q", "a", "b"}), 2, 0, {}, {}, {"„-q“", "unbekannt"}}));

// ---------------------------------------------------------------------------------------------
// The real programs, without a display

struct ChildCase {
    const char* name;
    const char* program;
    QStringList arguments;
    /// The first line on stdout; "%v" stands for the project's version.
    QString firstLine;
};

// Complements the parser tests above: these run the whole program, so they also cover that the
// parsed text reaches the right stream and that the exit code is passed on.
class WithoutDisplay : public testing::TestWithParam<ChildCase> {};

TEST_P(WithoutDisplay, printsAndEndsWithZero) {
    const ChildCase& c = GetParam();
    const ProgramRun run = runProgram(QLatin1String(c.program), c.arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The placeholder is filled in at run time, so the table need not change with a new version.
    QString expected = c.firstLine;
    expected.replace(QStringLiteral("%v"), projectVersion());
    // Takes the text before the first newline, so the rest of the help can be reworded without
    // touching these cases.
    EXPECT_EQ(run.output.section(QLatin1Char('\n'), 0, 0), expected);
    EXPECT_FALSE(run.errors.contains(QStringLiteral("qt.qpa"))) << run.errors.toStdString();
    // For the viewer stderr has to be completely empty; the thumbnailer is only held to the
    // absence of Qt's platform messages.
    if (QLatin1String(c.program) == QLatin1String("bildbetrachter")) {
        EXPECT_EQ(run.errors, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, WithoutDisplay,
    testing::Values(ChildCase{"viewerHelp",
                              "bildbetrachter",
                              {"--help"},
                              "Aufruf: bildbetrachter [OPTION] [DATEI|ORDNER …]"},
                    ChildCase{"viewerHelpShort",
                              "bildbetrachter",
                              {"-h"},
                              "Aufruf: bildbetrachter [OPTION] [DATEI|ORDNER …]"},
                    ChildCase{
                        "viewerVersion", "bildbetrachter", {"--version"}, "bildbetrachter %v"},
                    ChildCase{"viewerVersionShort", "bildbetrachter", {"-v"}, "bildbetrachter %v"},
                    ChildCase{"thumbnailerHelp",
                              "bildbetrachter-thumbnailer",
                              {"--help"},
                              "Aufruf: bildbetrachter-thumbnailer [-s GRÖSSE] EINGABE AUSGABE.png"},
                    ChildCase{"thumbnailerVersion",
                              "bildbetrachter-thumbnailer",
                              {"-v"},
                              "bildbetrachter-thumbnailer %v"}));

// The same wrong option as in the parser's `unknownOption` row, here through the real program. The
// message must be on stderr with stdout left empty, and it must appear without a platform error,
// so the option is refused before a display is needed.
TEST(WithoutDisplay, aWrongOptionEndsWithTwoAndAGermanMessage) {
    const ProgramRun run =
        runProgram(QStringLiteral("bildbetrachter"), {QStringLiteral("--farbe")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "");
    expectWords(run.errors, {"„--farbe“", "unbekannt"});
    EXPECT_FALSE(run.errors.contains(QStringLiteral("qt.qpa"))) << run.errors.toStdString();
}

}  // namespace
