/*
 * Checks how DOS and Windows programs are told from native ones, and how ShellExecute starts them
 * through DOSBox, an associated program or wine. The first tests work on names, bytes and small
 * files and start nothing. ForeignStart puts shell scripts in the place of wine and the associated
 * program, while the DosBoxTest and Wine tests need the real emulator and skip themselves where it
 * is missing. A test that starts a program keeps the Instance it gets and waits on it with
 * ModuleInUse or ExitStatus before it trusts what the program wrote.
 */
#include "platform/core/foreign_programs.h"
#include "platform/core/executables.h"
#include "platform/core/folder_users.h"
#include "platform/core/process.h"
#include "platform/core/program_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/dos_program.h"
#include "support/own_associations.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A DOS header of 64 bytes whose e_lfanew is `newHeader`, then `rest`.
std::string MzHeader(std::uint32_t newHeader, const std::string& rest = {})
{
    std::string bytes(kDosHeaderSize, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // The offset is stored lowest byte first, as the format asks: 0x80 becomes 80 00 00 00. As
    // rest begins at 0x40, a signature meant for 0x80 needs 0x40 bytes of filling before it.
    for (int i = 0; i < 4; ++i)
        bytes[kNewHeaderOffsetAt + i] = static_cast<char>((newHeader >> (8 * i)) & 0xFF);
    return bytes + rest;
}

// The literal is split after \x7F because E is a hex digit too and would be read as part of the
// escape. Seven bytes and 57 zeros make 64, the size of a 64-bit ELF header.
const std::string kElf = std::string("\x7F"
                                     "ELF\x02\x01\x01",
                                     7) +
                         std::string(57, '\0');

void WriteExecutable(const fs::path& file, const std::string& body)
{
    sktest::WriteFile(file, body);
    fs::permissions(file, fs::perms::owner_all);
}

} // namespace

// Content and name decide together. An ELF or script start makes a file native whatever it is
// called, and MZ leads on to the signature at e_lfanew. Machine code without a header, as in a
// .com file, can be known by its name alone, so the extension has to be the real end of the last
// path part: prog.com.txt and prog.com/run do not count.
TEST(ProgramKind, FromTheHeaderAndTheName)
{
    struct Case {
        const char* name;
        std::string bytes;
        ProgramKind kind;
    };
    // The offsets in the edge cases are chosen to stop at the end of the bytes. With 0x41 and two
    // bytes of rest the file is 0x42 long, so one byte of a signature is left to read. Such files
    // fall back to Dos and must not cause a read past the end. Strings with zero bytes inside are
    // built with a length, as a bare literal would end at the first zero.
    const Case cases[] = {
        {"prog.exe", "MZ", ProgramKind::Dos},
        {"prog.exe", MzHeader(0x40, "NE\x05\x0A"), ProgramKind::Windows},
        {"PROG.EXE", MzHeader(0x80, std::string(0x40, 'x') + std::string("PE\0\0", 4)), ProgramKind::Windows},
        {"prog.exe", MzHeader(0x40), ProgramKind::Dos},                         // e_lfanew at the end
        {"prog.exe", MzHeader(0x41, "xN"), ProgramKind::Dos},                   // half a signature there
        {"prog.exe", MzHeader(0x40, std::string("PE\0", 3)), ProgramKind::Dos}, // "PE" cut short
        {"prog.exe", MzHeader(0xFFFFFFFF, "NE"), ProgramKind::Dos},             // far outside
        {"prog.exe", MzHeader(0x40, "LE\0\0"), ProgramKind::Dos},               // no Windows header
        {"GRA.COM", "\xB4\x4C\xCD\x21", ProgramKind::Dos},
        {"bin/gra.com", "\xB4\x4C\xCD\x21", ProgramKind::Dos},
        {"Start.Bat", "@echo off\r\ngra\r\n", ProgramKind::Dos},
        {"empty.com", "", ProgramKind::Dos},
        {"prog", kElf, ProgramKind::Native},
        {"prog.com", kElf, ProgramKind::Native},
        {"prog.exe", "#!/bin/sh\necho ok\n", ProgramKind::Native},
        {"start.bat", "#!/bin/sh\necho ok\n", ProgramKind::Native},
        {"prog.exe", "not a program\n", ProgramKind::Native},
        {"com", "\xB4\x4C\xCD\x21", ProgramKind::Native},
        {"prog.com.txt", "\xB4\x4C\xCD\x21", ProgramKind::Native},
        {"prog.com/run", "\xB4\x4C\xCD\x21", ProgramKind::Native},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramKindOfBytes(c.name, c.bytes), c.kind) << c.name << " " << c.bytes.size();

    // From the name alone an .exe could be either kind, so it has a value of its own; both kinds
    // of slash divide the path.
    EXPECT_EQ(ProgramKindOfName("bin\\PROG.EXE"), ProgramKind::DosOrWindows);
    EXPECT_EQ(ProgramKindOfName("gra.Com"), ProgramKind::Dos);
    EXPECT_EQ(ProgramKindOfName("START.BAT"), ProgramKind::Dos);
    EXPECT_EQ(ProgramKindOfName("prog"), ProgramKind::Native);
    EXPECT_EQ(ProgramKindOfName(""), ProgramKind::Native);
}

TEST(ProgramKind, OfAFileReadsOnlyPlainFilesWithoutWaiting)
{
    sktest::TempDir dir;
    // 0x40 bytes of header and 0xC0 of filling put the signature exactly at 0x100. The second file
    // has the same header but ends there, so it stays a DOS program.
    sktest::WriteFile(dir / "prog.exe", MzHeader(0x100, std::string(0xC0, '\0') + std::string("PE\0\0", 4)));
    sktest::WriteFile(dir / "dos.exe", MzHeader(0x100, std::string(0xC0, '\0')));
    // Opening a pipe without a writer would block. The pipe, the folder and the missing file all
    // have .com names, which must not be enough to make them DOS programs.
    ASSERT_EQ(mkfifo((dir / "pipe.com").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.com");
    // A link is followed: its own name has no extension, and the kind comes from the target's
    // bytes.
    fs::create_symlink(dir / "prog.exe", dir / "link");

    EXPECT_EQ(ProgramKindOfFile((dir / "prog.exe").string()), ProgramKind::Windows);
    EXPECT_EQ(ProgramKindOfFile((dir / "dos.exe").string()), ProgramKind::Dos);
    EXPECT_EQ(ProgramKindOfFile((dir / "link").string()), ProgramKind::Windows);
    EXPECT_EQ(ProgramKindOfFile((dir / "pipe.com").string()), ProgramKind::Native);
    EXPECT_EQ(ProgramKindOfFile((dir / "folder.com").string()), ProgramKind::Native);
    EXPECT_EQ(ProgramKindOfFile((dir / "missing.com").string()), ProgramKind::Native);
}

TEST(DosBoxArguments, MountTheWorkingDirectoryAsCAndNameTheProgramInDos)
{
    const std::vector<std::string> head{"-noautoexec", "-c", "MOUNT C .", "-c", "C:"};
    // Puts the commands of one case between the mount of C: and the EXIT that closes DOSBox once
    // the program is done.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = head;
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), {"-c", "EXIT"});
        return args;
    };
    struct Case {
        std::string file;
        std::vector<std::string> params;
        std::optional<std::vector<std::string>> args;
    };
    // The third argument is the working directory, which becomes C:. A program below it is named
    // from there in capitals, with . and .. worked out first, while its parameters keep their
    // case. A batch file is started with CALL so that control comes back for EXIT. No value means
    // there is no way to name the program: moja gra.com has a space, programik has nine letters,
    // and a quote in the folder would end the quoted MOUNT path early.
    const Case cases[] = {
        {"/gry/moja gra/prog.com", {}, with({"-c", "C:\\PROG.COM"})},
        {"/gry/moja gra/bin/Prog.Exe", {"/s", "dane.txt"}, with({"-c", "C:\\BIN\\PROG.EXE /s dane.txt"})},
        {"/gry/moja gra/./bin/../gra.com", {}, with({"-c", "C:\\GRA.COM"})},
        {"/gry/moja gra/start.bat", {}, with({"-c", "CALL C:\\START.BAT"})},
        // A folder that DOS cannot name, or one outside: the program's own folder is D:.
        {"/gry/moja gra/długi folder/prog.com",
         {},
         with({"-c", "MOUNT D \"/gry/moja gra/długi folder\"", "-c", "D:\\PROG.COM"})},
        {"/opt/dos/gra.com", {}, with({"-c", "MOUNT D \"/opt/dos\"", "-c", "D:\\GRA.COM"})},
        {"/gry/moja gra/moja gra.com", {}, std::nullopt},
        {"/gry/moja gra/programik.com", {}, std::nullopt},
        {"/opt/\"dos\"/gra.com", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosBoxArguments(c.file, c.params, "/gry/moja gra/"), c.args) << c.file;
    // The working directory may come with or without a slash at its end.
    EXPECT_EQ(DosBoxArguments("/gry/prog.com", {}, "/gry"), with({"-c", "C:\\PROG.COM"}));

    // A DOS name has up to eight characters, then at most one dot with one to three more.
    // 12345678.123 just fits, and 123456789 is one too long. An empty result means the name cannot
    // be written in DOS.
    for (const auto& [name, dos] : std::vector<std::pair<std::string, std::string>>{{"prog.exe", "PROG.EXE"},
                                                                                    {"GRA_1~2.$$$", "GRA_1~2.$$$"},
                                                                                    {"noext", "NOEXT"},
                                                                                    {"12345678.123", "12345678.123"},
                                                                                    {"123456789", ""},
                                                                                    {"a.1234", ""},
                                                                                    {"a.b.c", ""},
                                                                                    {"a.", ""},
                                                                                    {".profile", ""},
                                                                                    {"a b", ""},
                                                                                    {"zażółć", ""},
                                                                                    {"a+b", ""},
                                                                                    {"", ""}})
        EXPECT_EQ(DosName(name), dos) << name;
}

TEST(ForeignStart, WindowsProgramsTakeTheirAssociationThenWineAndNeitherIsNoAssociation)
{
    sktest::TempDir dir;
    sktest::OwnAssociations associations;
    const std::string windows = (dir / "prog.exe").string();
    const std::string dos = (dir / "gra.com").string();
    sktest::WriteFile(windows, MzHeader(0x40, std::string("PE\0\0", 4)));
    sktest::WriteFile(dos, "\xB4\x4C\xCD\x21");
    // Stand-ins for wine and the associated program: they note where and with what they run.
    WriteExecutable(dir / "bin" / "wine", "#!/bin/sh\necho \"$PWD $*\" > " + (dir / "wine.args").string() + "\n");
    WriteExecutable(dir / "loader", "#!/bin/sh\necho \"$PWD $*\" > " + (dir / "loader.args").string() + "\n");
    const std::string path = std::string(std::getenv("PATH"));

    // Waits for the started script to end, so that the file it writes is complete when the caller
    // reads it. A value below 32 is an error code with no process behind it, and there is nothing
    // to wait for.
    auto run = [&](const std::string& file) {
        const Instance h = ShellExecute(file, "/x plik", dir.str(), SW_HIDE);
        if (h >= 32) {
            EXPECT_TRUE(sktest::WaitUntil([&] { return !ModuleInUse(h); }));
        }
        return h;
    };
    {
        sktest::ScopedEnv withWine("PATH", ((dir / "bin").string() + ":" + path).c_str());
        EXPECT_TRUE(EmulatorAtHand(ProgramKind::Windows));
        EXPECT_GE(run(windows), 32u);
        // Without an association wine gets the program's path followed by the caller's parameters.
        EXPECT_EQ(sktest::ReadFile(dir / "wine.args"), dir.str() + " " + windows + " /x plik\n");

        // Now an association exists and goes before wine, which is still on PATH. The command
        // comes from the entry's Exec line alone: the parameters /x plik do not appear in what the
        // loader notes.
        associations.Associate("application/x-ms-dos-executable", "sktest-loader.desktop",
                               (dir / "loader").string() + " start /unix %f");
        EXPECT_GE(run(windows), 32u);
        EXPECT_EQ(sktest::ReadFile(dir / "loader.args"), dir.str() + " start /unix " + windows + "\n");
    }
    // Nothing on PATH: neither DOSBox nor wine nor the desktop's tools.
    sktest::ScopedEnv empty("PATH", (dir / "bin" / "none").c_str());
    for (const std::string& file : {windows, dos})
        EXPECT_EQ(ShellExecute(file, "", dir.str(), SW_SHOW), static_cast<Instance>(SE_ERR_NOASSOC)) << file;
    for (ProgramKind kind : {ProgramKind::Dos, ProgramKind::Windows, ProgramKind::DosOrWindows})
        EXPECT_FALSE(EmulatorAtHand(kind));
    // A native program needs no emulator, so the answer is yes even with nothing on PATH.
    EXPECT_TRUE(EmulatorAtHand(ProgramKind::Native));
}

namespace {

// DOSBox without a screen or sound, its settings in a home of the test's own.
class DosBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the body of the test from running.
        if (sktest::DosBoxOnPath().empty())
            GTEST_SKIP() << sktest::kNoDosBox;
    }
    // Members are built in this order, and homeVar needs the path of home. They are undone in
    // reverse, so HOME is set back before its directory is deleted.
    sktest::TempDir home;
    sktest::ScopedEnv homeVar{"HOME", home.str().c_str()};
    sktest::ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    sktest::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    sktest::TempDir root;
};

} // namespace

TEST_F(DosBoxTest, ADosProgramRunsInDosBoxWithTheWorkingDirectoryAsC)
{
    // A directory whose name DOS could not write, a program in a folder,
    // its file names in lower case on the host.
    const fs::path dir = root / "moje gry ż";
    // The file exists beforehand in lower case, so that writing to LOG.TXT has to find it.
    sktest::WriteFile(dir / "log.txt", "start\n");
    sktest::WriteFile(dir / "bin" / "prog.com", sktest::DosComProgram().Append("LOG.TXT", "dos\r\n").Bytes());
    // There is no space before >>, because ECHO would write it to the file as well.
    sktest::WriteFile(dir / "bin" / "start.bat", "@ECHO OFF\r\nECHO bat>>LOG.TXT\r\nC:\\BIN\\PROG.COM\r\n");

    for (const char* program : {"bin/prog.com", "bin/start.bat"}) {
        const Instance h = ShellExecute((dir / program).string(), "", dir.string(), SW_SHOW);
        ASSERT_GE(h, 32u) << program;
        EXPECT_TRUE(sktest::WaitUntil([&] { return !ModuleInUse(h); }, 60000));
        EXPECT_EQ(ExitStatus(h), 0);
    }
    EXPECT_EQ(sktest::ReadFile(dir / "log.txt"), "start\ndos\r\nbat\r\ndos\r\n");
    // DOSBox found the host's log.txt for LOG.TXT and made no file of its own.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A directory is read in no particular order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bin", "log.txt"}));
}

TEST_F(DosBoxTest, WhileTheProgramRunsDosBoxWorksInTheDirectoryAndCountsAsItsOnlyInstance)
{
    const fs::path dir = root / "gra";
    const fs::path other = root / "inna";
    sktest::WriteFile(
        dir / "prog.com",
        sktest::DosComProgram().Append("LOG.TXT", "one\r\n").WaitFor("GO").Append("LOG.TXT", "two\r\n").Bytes());
    sktest::WriteFile(other / "prog.com", sktest::DosComProgram().Append("LOG.TXT", "other\r\n").Bytes());
    const FolderUse use{dir.string(), OwnStartTime()};

    const Instance h = ShellExecute((dir / "prog.com").string(), "", dir.string(), SW_SHOW);
    ASSERT_GE(h, 32u);
    // Once the log exists the program has really begun; before that DOSBox might still be starting
    // up.
    ASSERT_TRUE(sktest::WaitUntil([&] { return fs::exists(dir / "LOG.TXT"); }, 60000));
    EXPECT_TRUE(ModuleInUse(h));
    const std::vector<FolderUser> users = ProcessesWorkingIn(use);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].name, "dosbox");

    // Another DOSBox of the user is no instance of this program, nor the other way round.
    const Instance second = ShellExecute((other / "prog.com").string(), "", other.string(), SW_SHOW);
    ASSERT_GE(second, 32u);
    EXPECT_TRUE(sktest::WaitUntil([&] { return !ModuleInUse(second); }, 60000));
    EXPECT_EQ(sktest::ReadFile(other / "LOG.TXT"), "other\r\n");
    // The other DOSBox has ended by now, and its end must not be taken for the end of this one.
    EXPECT_TRUE(IsRunning(h));

    // Lets the waiting program go on. The file is gone again by the end of the run, as checked
    // below.
    sktest::WriteFile(dir / "GO", "");
    EXPECT_TRUE(sktest::WaitUntil([&] { return !ModuleInUse(h); }, 60000));
    EXPECT_EQ(sktest::ReadFile(dir / "LOG.TXT"), "one\r\ntwo\r\n");
    EXPECT_FALSE(fs::exists(dir / "GO"));
    EXPECT_EQ(ProcessesWorkingIn(use), std::vector<FolderUser>{});
}

// Where wine is installed: a Windows program of wine's own, copied into a
// directory, runs there through wine (no association: the machine's are
// left out) and says what it says under Windows.
TEST(Wine, RunsAWindowsProgramFromItsDirectory)
{
    if (FindOnPath("wine").empty())
        GTEST_SKIP() << "wine is not installed (Debian package wine)";
    std::string hostname;
    // The loop does not stop at a match, so where several folders have the program the last one in
    // the list is used.
    for (const char* folder :
         {"/usr/lib/x86_64-linux-gnu/wine/x86_64-windows", "/usr/lib/i386-linux-gnu/wine/i386-windows",
          "/usr/lib/wine/x86_64-windows", "/usr/lib/wine/i386-windows", "/usr/lib64/wine/x86_64-windows"})
        if (fs::exists(fs::path(folder) / "hostname.exe"))
            hostname = (fs::path(folder) / "hostname.exe").string();
    if (hostname.empty())
        GTEST_SKIP() << "wine has no hostname.exe of its own here";
    sktest::TempDir dir, home;
    // Has to stay alive for the whole test: with an association in reach ShellExecute would take
    // that program before wine.
    sktest::OwnAssociations noneOfTheMachine;
    sktest::ScopedEnv homeVar("HOME", home.str().c_str());
    // A prefix in the temporary home keeps the user's own wine settings out of the test. Wine has
    // to set it up on this first start, which is why the wait below is longer than the others.
    sktest::ScopedEnv prefix("WINEPREFIX", (home / "wine").c_str());
    sktest::ScopedEnv debug("WINEDEBUG", "-all");
    // Turns these two libraries off, so that wine does not stop to offer the Mono and Gecko
    // downloads while it makes the prefix.
    sktest::ScopedEnv noMono("WINEDLLOVERRIDES", "mscoree,mshtml=");
    fs::copy_file(hostname, dir / "HOSTNAME.EXE");
    ASSERT_EQ(ProgramKindOfFile((dir / "HOSTNAME.EXE").string()), ProgramKind::Windows);

    const Instance h = ShellExecute((dir / "HOSTNAME.EXE").string(), "", dir.str(), SW_HIDE);
    ASSERT_GE(h, 32u);
    // ExitStatus has no value while the program runs, so this waits for the end itself and not
    // just for some output.
    EXPECT_TRUE(sktest::WaitUntil([&] { return ExitStatus(h).has_value(); }, 80000));
    EXPECT_EQ(ExitStatus(h), 0);
    char name[256] = {};
    // One byte less than the buffer is offered, so the zero at its end remains even if a long name
    // is cut off.
    gethostname(name, sizeof name - 1);
    const std::vector<std::string> lines = LastOutputLines(h, 20);
    // The name has to be a whole line of the output, but other lines may stand around it, such as
    // messages from wine.
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(name)), lines.end());
}
