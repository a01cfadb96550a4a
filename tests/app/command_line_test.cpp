// The window program's command line: what it reads, --help without a display, and a state named
// on it opened at the start, with the language given there remembered.

#include "app/command_line.h"
#include "simulation/session.h"
#include "simulation/world.h"
#include "tests/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

using namespace antsim;

namespace {

TResult<TWindowOptions> Parse(QStringList args)
{
    // The program's own name goes first, as in argv, so the rows below list only what a user types
    // after it.
    args.prepend(QStringLiteral("antsim"));
    return ParseWindowArguments(args);
}

// What a finished run left behind. ExitCode stays -1 when the program could not be started or did
// not end normally, so it cannot pass for the 0 or 2 the tests expect.
struct TProgramRun {
    int ExitCode = -1;
    QString Out, Err;
};

// The program in `folder` with `args` and `environment` (offscreen, settings in `settings`); with
// `until`, it is closed as a desktop closes it (SIGTERM) once `until` holds.
TProgramRun RunProgram(const QStringList& args, const QString& folder, const QString& settings,
                       const std::function<bool()>& until = {})
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // QSettings looks under this folder for its files on Linux, so a run neither reads nor changes
    // the settings of whoever runs the tests.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings);
    program.setProcessEnvironment(environment);
    // File names given without a folder are looked up from here, which is how a bare
    // "twenty-five.antstate" is found.
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(ANTSIM_PATH), args);
    TProgramRun run;
    if (!program.waitForStarted())
        return run;
    if (until) {
        // An EXPECT, so that after 30 seconds without success the failure is noted and the program
        // is still told to close rather than left running.
        EXPECT_TRUE(QTest::qWaitFor(until, 30000));
        ::kill(pid_t(program.processId()), SIGTERM);
    }
    if (!program.waitForFinished(60000))
        program.kill();
    // An exit code means something only after a normal exit. A program that SIGTERM simply killed
    // would count as crashed and give -1, so a 0 after `until` shows that it caught the signal and
    // ended by itself.
    run.ExitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.Out = QString::fromUtf8(program.readAllStandardOutput());
    run.Err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

} // namespace

TEST(CommandLineTest, ReadsOptionsAndOneFile)
{
    // One command line and what it must give. In rows with an error the seed, file and language
    // are filler and are not compared.
    struct Case {
        QStringList args;
        const char* error; // part of the message; null when the line reads
        uint32_t seed;
        const char* file;
        std::optional<TLanguage> language;
    };
    // Options are read both as two words and with "=", and the two forms count as the same option:
    // "--seed 1 --seed=2" is a repeat. After "--" a leading dash no longer makes an option, so
    // "-odd.antstate" is the file.
    const Case cases[] = {
        {{}, nullptr, 0, "", std::nullopt},
        {{"--seed", "42", "run.antstate"}, nullptr, 42, "run.antstate", std::nullopt},
        {{"--lang=en", "/tmp/a b.antsession"}, nullptr, 0, "/tmp/a b.antsession", TLanguage::English},
        {{"--lang", "fa", "--", "-odd.antstate"}, nullptr, 0, "-odd.antstate", TLanguage::Persian},
        {{"--lang", "de"}, "'de'", 0, "", std::nullopt},
        {{"--lang"}, "'--lang' needs", 0, "", std::nullopt},
        {{"--seed", "x"}, "bad seed 'x'", 0, "", std::nullopt},
        {{"--seed", "1", "--seed=2"}, "more than once", 0, "", std::nullopt},
        {{"a.antstate", "b.antstate"}, "only one file", 0, "", std::nullopt},
        {{"--frobnicate"}, "unknown argument '--frobnicate'", 0, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TResult<TWindowOptions> parse = Parse(c.args);
        if (c.error) {
            EXPECT_FALSE(parse);
            // Only a part of the message is looked for, so its other wording may change without
            // breaking the row.
            EXPECT_NE(parse.Message().find(c.error), std::string::npos) << parse.Message();
            continue;
        }
        // Stops the whole test on failure, since the lines below read the parsed value.
        ASSERT_TRUE(parse) << parse.Message();
        EXPECT_EQ(parse->Seed, c.seed);
        EXPECT_EQ(parse->OpenFile, c.file);
        EXPECT_EQ(parse->Language, c.language);
    }
    // Help is set even when it comes after another option and its value.
    EXPECT_TRUE(Parse({"--record", "r.antsession", "-h"})->Help);
}

// --help needs no display: it answers before Qt starts, even where no window could open.
TEST(CommandLineTest, HelpPrintsTheUsageAndExitsWithoutADisplay)
{
    TTempDir dir;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // With both display variables gone the xcb platform has nothing to connect to, and Qt would
    // abort on creating its application. A normal exit with 0 therefore shows that the help came
    // first.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ANTSIM_PATH), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith(QStringLiteral("Usage: antsim"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("--lang fa|en")));

    // No `until` here: a refused command line must end the program without a signal. The offscreen
    // platform rules out a missing display as the cause.
    const TProgramRun bad = RunProgram({QStringLiteral("--lang"), QStringLiteral("de")}, QString::fromStdString(dir.path().string()),
                                       QString::fromStdString(dir.path().string()));
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_TRUE(bad.Err.contains(QStringLiteral("Usage: antsim"))) << bad.Err.toStdString();
}

// `antsim FILE.antstate` opens the state once the window is up, from a folder without pictures (the
// program's own are found); `--lang en` is remembered for the next start.
TEST(CommandLineTest, AStateNamedOnTheCommandLineOpensAtTheStartAndTheLanguageIsRemembered)
{
    TTempDir dir, settings;
    const QString folder = QString::fromStdString(dir.path().string());
    const QString settingsHome = QString::fromStdString(settings.path().string());
    {
        TWorld world;
        // Seed 9 and the 25 frames below both differ from a fresh start's 0, so the checks further
        // down can tell the opened state from a new world.
        ASSERT_TRUE(world.Create(GeneratedDataDir().string(), 9).IsOk());
        for (int i = 0; i < 25; ++i)
            world.Step();
        ASSERT_TRUE(world.Save((dir.path() / "twenty-five.antstate").string()).IsOk());
    }
    const QString record = folder + QStringLiteral("/record.antsession");
    // Polled while the program runs, and false as long as the file is missing. Waiting for the
    // "start" line, not just for the file, keeps the signal from arriving before the state has
    // been opened.
    const auto recorded = [&record] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("start twenty-five.antstate");
    };
    const TProgramRun first = RunProgram({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--record"),
                                          record, QStringLiteral("twenty-five.antstate")},
                                         folder, settingsHome, recorded);
    EXPECT_EQ(first.ExitCode, 0) << first.Err.toStdString();
    TSession session;
    ASSERT_TRUE(ReadSession(record.toStdString(), session).IsOk());
    EXPECT_EQ(session.Seed, 9u) << "the state's seed, not the start-up's";
    // The end is optional and is read on the next line, so the test stops here if the recording
    // has none.
    ASSERT_TRUE(session.End);
    // At least 25, not exactly: how many frames pass before the signal lands depends on the
    // machine.
    EXPECT_GE(*session.End, 25) << "the run went on from the state's frame";

    const QString file = settingsHome + QStringLiteral("/antsim/antsim.ini");
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    // The command line gave a bare name, yet the recent files must hold the full path, which still
    // works from another folder.
    EXPECT_TRUE(QSettings(file, QSettings::IniFormat)
                    .value(QStringLiteral("files/recent"))
                    .toStringList()
                    .contains(folder + QStringLiteral("/twenty-five.antstate")));
    // Started again without --lang: English still, from the settings (and written back so).
    QFile::remove(record);
    // The first recording was removed above, so the file's existence now means that this run has
    // begun recording. No state is named this time, so there is no "start" line to wait for.
    const TProgramRun second = RunProgram({QStringLiteral("--record"), record}, folder, settingsHome,
                                          [&record] { return QFile::exists(record); });
    EXPECT_EQ(second.ExitCode, 0) << second.Err.toStdString();
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    EXPECT_FALSE(second.Err.contains(QStringLiteral("settings file"))) << second.Err.toStdString();
}
