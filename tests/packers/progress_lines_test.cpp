// The front ends' progress lines (--postep) and their stop: what a wait
// reads to show how far a run has come, and what a stopped run leaves.
#include "support/zip_tools.h"
#include "zip_fixture.h"

#include <QProcess>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace sktest {
namespace {

struct ProgressLine {
    std::size_t done = 0, total = 0;
    std::string name;
};

// The progress lines of an output, in order.
std::vector<ProgressLine> ProgressLinesOf(const std::string& output)
{
    std::vector<ProgressLine> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#POSTEP ", 0) != 0)
            continue;
        ProgressLine p;
        const std::size_t slash = line.find('/'), blank = line.find(' ', slash);
        p.done = std::stoul(line.substr(8, slash - 8));
        p.total = std::stoul(line.substr(slash + 1, blank - slash - 1));
        if (blank != std::string::npos)
            p.name = line.substr(blank + 1);
        lines.push_back(p);
    }
    return lines;
}

// Lines that rise to their whole, each naming an entry of `entries`.
void ExpectRisingToTheWhole(const std::vector<ProgressLine>& lines, const std::set<std::string>& entries)
{
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front().done, 0u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].total, entries.size());
        if (i > 0) {
            EXPECT_GE(lines[i].done, lines[i - 1].done);
        }
        if (i + 1 < lines.size()) {
            EXPECT_TRUE(entries.count(lines[i].name)) << lines[i].name;
        }
    }
    EXPECT_EQ(lines.back().done, entries.size());
    EXPECT_EQ(lines.back().name, "");
}

class ProgressLinesTest : public FrontEndTest {};

TEST_F(ProgressLinesTest, PkzipAndPkunzipTellEveryRunToItsEndOnlyWhenAsked)
{
    for (int i = 0; i < 300; ++i)
        WriteFile(app_ / "save" / ("plik " + std::to_string(i) + ".dat"), std::string(2000 + i, char('a' + i % 26)));
    std::string output;
    ASSERT_EQ(Pkzip("--postep -u -r -P T.zip *", &output), 0);
    const std::vector<std::string> stored = ZipContents(Archive("T.zip"));
    ExpectRisingToTheWhole(ProgressLinesOf(output), std::set<std::string>(stored.begin(), stored.end()));

    TempDir out;
    ASSERT_EQ(Pkunzip(out.path(), "--postep -d -o " + Archive("T.zip"), &output), 0);
    ExpectRisingToTheWhole(ProgressLinesOf(output), std::set<std::string>(stored.begin(), stored.end()));
    EXPECT_EQ(ReadFile(out / "save" / "plik 7.dat"), std::string(2007, 'h'));

    // Off by default, and no other long switch is taken.
    ASSERT_EQ(Pkzip("-u -r -P T2.zip *", &output), 0);
    EXPECT_TRUE(ProgressLinesOf(output).empty());
    ASSERT_EQ(Pkunzip(out.path(), "-d -o " + Archive("T2.zip"), &output), 0);
    EXPECT_TRUE(ProgressLinesOf(output).empty());
    EXPECT_EQ(Pkzip("--postepy -u T3.zip *"), 16);
    EXPECT_EQ(Pkunzip(out.path(), "--pos " + Archive("T.zip")), 10);
}

TEST_F(ProgressLinesTest, AStopWhilePkzipWritesLeavesTheOldArchiveAndNoTemporaryFile)
{
    ASSERT_EQ(Pkzip("-a T.zip lib.dll"), 0);
    const std::string before = ReadFile(app_ / "T.zip");
    // Enough data that cannot be squeezed for the writing to take a while.
    std::mt19937 random(7);
    std::string noise(48 << 20, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    WriteFile(app_ / "big.bin", noise);
    const std::vector<std::string> namesBefore = TreeOf(app_.path());

    QProcess pkzip;
    pkzip.setWorkingDirectory(QString::fromStdString(app_.str()));
    pkzip.start(SK_BIN_DIR "/pkzip", {"--postep", "-a", "-ex", "T.zip", "big.bin"});
    ASSERT_TRUE(pkzip.waitForStarted());
    // The first progress line comes as the writing begins.
    QByteArray told;
    while (!told.contains("#POSTEP") && pkzip.waitForReadyRead(20000))
        told += pkzip.readAllStandardOutput();
    ASSERT_TRUE(told.contains("#POSTEP"));
    pkzip.terminate();
    ASSERT_TRUE(pkzip.waitForFinished(20000));
    EXPECT_EQ(pkzip.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pkzip.exitCode(), 255);
    EXPECT_TRUE(pkzip.readAllStandardError().contains("przerwano; archiwum T.zip nie zostało zmienione"));
    EXPECT_EQ(ReadFile(app_ / "T.zip"), before);
    EXPECT_EQ(TreeOf(app_.path()), namesBefore);
}

} // namespace
} // namespace sktest
