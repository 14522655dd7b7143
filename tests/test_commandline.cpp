// The command lines of every program: help and version under the same options everywhere, and
// file:// URIs that name no local path refused instead of read as another file.

#include "desktop/commandline.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

namespace {

struct UriCase {
    const char* name;
    const char* argument;
    /// The path it gives; empty where it is refused.
    std::optional<QByteArray> path;
    /// Words the refusal names.
    QStringList words;
};

class UriArgument : public testing::TestWithParam<UriCase> {};

// Both programs that take URIs read them alike: the viewer's files and folders, and the
// thumbnailer's input and output.
TEST_P(UriArgument, isALocalPathOrRefused) {
    const UriCase& c = GetParam();
    const QString argument = QString::fromLatin1(c.argument);
    const CommandLine::Viewer viewer =
        CommandLine::parseViewer({QStringLiteral("bildbetrachter"), argument}, QStringLiteral("1"));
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
    for (const CommandLine::Outcome* outcome :
         std::initializer_list<const CommandLine::Outcome*>{&viewer, &input, &output}) {
        EXPECT_EQ(outcome->exitCode, 2);
        for (const QString& word : c.words) {
            EXPECT_TRUE(outcome->errors.contains(word))
                << word.toStdString() << " missing in " << outcome->errors.toStdString();
        }
    }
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
    [](const auto& info) { return std::string(info.param.name); });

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
    for (const char* option : {"-n", "--neues-fenster"}) {
        const CommandLine::Viewer line =
            CommandLine::parseViewer({QStringLiteral("bildbetrachter"), QString::fromLatin1(option),
                                      QStringLiteral("a.dov")},
                                     QStringLiteral("1"));
        EXPECT_EQ(line.exitCode, std::nullopt) << option;
        EXPECT_TRUE(line.newWindow) << option;
        EXPECT_EQ(line.paths, QList<QByteArray>{"a.dov"}) << option;
    }
    const CommandLine::Viewer plain = CommandLine::parseViewer(
        {QStringLiteral("bildbetrachter"), QStringLiteral("a.dov")}, QStringLiteral("1"));
    EXPECT_FALSE(plain.newWindow);
}

// ---------------------------------------------------------------------------------------------
// Every program, run

/// The project's version as CMakeLists.txt gives it.
QString projectVersion() {
    QFile file(QStringLiteral(BB_SOURCE_DIR "/CMakeLists.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QRegularExpression(QStringLiteral(R"(project\([^)]*VERSION\s+([0-9.]+))"))
        .match(QString::fromUtf8(file.readAll()))
        .captured(1);
}

struct OptionCase {
    const char* program;
    const char* option;
};

class EveryProgram : public testing::TestWithParam<OptionCase> {};

// The help under -h, --help and --hilfe alike, the version under --version, without a display
// and on stdout; nothing on stderr.
TEST_P(EveryProgram, takesTheHelpAndVersionOptions) {
    const OptionCase& c = GetParam();
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BB_BINARY_DIR "/") + QLatin1String(c.program),
                  {QLatin1String(c.option)});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const QString errors = QString::fromUtf8(process.readAllStandardError());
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
    EXPECT_FALSE(errors.contains(QStringLiteral("nknown"))) << errors.toStdString();
}

std::vector<OptionCase> everyProgramAndOption() {
    std::vector<OptionCase> cases;
    for (const char* program :
         {"bildbetrachter", "bildbetrachter-thumbnailer", "bb-pbm2tg", "bb-tg2png"}) {
        for (const char* option : {"-h", "--help", "--hilfe", "--version"}) {
            cases.push_back({program, option});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Options, EveryProgram, testing::ValuesIn(everyProgramAndOption()),
                         [](const auto& info) {
                             std::string name =
                                 std::string(info.param.program) + std::string(info.param.option);
                             for (char& character : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(character))) {
                                     character = '_';
                                 }
                             }
                             return name;
                         });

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
    const QString manual = QString::fromLatin1(page.readAll());
    QStringList options;
    auto matches = QRegularExpression(QStringLiteral("--([a-z][a-z-]+)")).globalMatch(help);
    while (matches.hasNext()) {
        options << matches.next().captured(1);
    }
    ASSERT_GE(options.size(), 3) << help.toStdString();
    for (const QString& option : options) {
        QString escaped = option;
        escaped.replace(QLatin1Char('-'), QStringLiteral("\\-"));
        EXPECT_TRUE(manual.contains(QStringLiteral("\\-\\-") + escaped))
            << c.page << " does not name --" << option.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ManPage,
                         testing::Values(ManPageCase{"bildbetrachter", "bildbetrachter.1"},
                                         ManPageCase{"bildbetrachter-thumbnailer",
                                                     "bildbetrachter-thumbnailer.1"},
                                         ManPageCase{"bb-pbm2tg", "pbmtotextgrafik.1"}),
                         [](const auto& info) {
                             std::string name = info.param.page;
                             for (char& character : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(character))) {
                                     character = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
