// The road of one archive through the builder's window with the real arj,
// then through the runner.
#include "set/arj_steps.h"
#include "builder/app/archiver_window.h"
#include "builder/resources/archive_templates.h"

#include "builder/icons/icon_library.h"
#include "builder/icons/icon_reader.h"
#include "builder/shell/settings.h"
#include "buttons/guzikbox.h"
#include "support/ne_fixture.h"
#include "platform/qt/messagebox.h"
#include "platform/core/profile.h"
#include "set/run_marks.h"
#include "road_fixture.h"
#include "support/arj.h"
#include "support/stand_in_packer.h"
#include "support/wait.h"

#include <QProcess>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace fs = std::filesystem;
using builder::State;
using Entries = std::vector<std::string>;

namespace {

// Names below dir, sorted, folders walked.
Entries TreeOf(const fs::path& dir)
{
    Entries names;
    // The walk yields folders as entries of their own, so an empty folder shows up too. Its order
    // is unspecified, hence the sorting before lists are compared.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Base of the tests that need the real arj. Without arj, SetUp leaves through GTEST_SKIP before
// the set-up of RoadTest has run, so the fixture's directory must not be counted on then; a
// derived SetUp has to ask IsSkipped() itself, since the skip only returns from this one.
class BuilderRoadTest : public sktest::RoadTest {
protected:
    void SetUp() override
    {
        if (!sktest::HaveArj())
            GTEST_SKIP() << "arj is not installed";
        RoadTest::SetUp();
    }
};

TEST_F(BuilderRoadTest, CreatesTheSetDeletesWhatItPackedAndTheRunnerRunsIt)
{
    auto w = Open();
    SortTheDirectory(*w);
    EXPECT_EQ(ListEntries(*w, builder::ID_UPDATED_LIST), Entries{"[save]"});

    std::string proposed;
    // The answers have to be in place before the click on Create. Answer 6 to the question lets
    // the packed files be deleted; tests that give 7 keep them.
    answers = {6};
    // Registered before the click as well, because the creation, dialog included, is over when the
    // click returns. The handler writes to a local of the test, which therefore has to live until
    // then.
    ui::test::OnNextDialog([&](ui::Dialog& d) {
        proposed = ui::ComboBox(&d, builder::ID_ARCHIVE_NAME).GetText();
        ui::test::Click(d, ui::IDOK);
    });
    ui::test::Click(*w, builder::ID_CREATE);
    EXPECT_EQ(proposed, "prog");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Uwaga !");
    EXPECT_EQ(boxes[0].type, 36u);

    // The list file names what stayed in the left list. The folder save, moved to the right one,
    // is missing here and goes to prog.sk3 instead of prog.sk2.
    EXPECT_EQ(sktest::ReadFile(dir_ / "prog.sk1"), "lib.dll\nprog.exe\n");
    // The second line is the number of the packer, which the opening test changes to choose
    // another one. Then come the command that packs the changes, the command that unpacks, and the
    // run file.
    EXPECT_EQ(sktest::ReadFile(dir_ / "prog.sk0"),
              "prog\n1\narj.exe\nu -m1  -r prog.sk3 * -x!prog.sk1 -x!prog.sk4 -x*.sk0 -xprog.sk1 -xprog.sk4 \n"
              "arj.exe\nx -r -y prog\nprog.exe\n");
    EXPECT_EQ(sktest::ArjContents((dir_ / "prog.sk2").string()), (Entries{"lib.dll", "prog.exe"}));
    EXPECT_EQ(sktest::ArjContents((dir_ / "prog.sk3").string()), Entries{"save/wynik.dat"});
    EXPECT_EQ(DirectoryNames(), (Entries{"prog.sk0", "prog.sk1", "prog.sk2", "prog.sk3"}));
    EXPECT_TRUE(ListEntries(*w, builder::ID_NON_UPDATED_LIST).empty());
    // The run file was deleted with the rest, so the state must not go on naming it.
    EXPECT_EQ(State().RunFiles.Count(), 0u);

    // The runner, started elsewhere, runs the program from the set and packs its changes.
    EXPECT_EQ(RunTheRunner("prog.sk0"), 0);
    EXPECT_EQ(sktest::ArjContents((dir_ / "prog.sk3").string()), (Entries{"save/nowy.txt", "save/wynik.dat"}));
    sktest::TempDir out;
    // Unpacked in a folder of its own, since the names in the archive do not tell whether
    // wynik.dat was packed again after the program had added its line.
    ASSERT_EQ(sktest::RunIn(out.str(), "arj", {"x", "-y", (dir_ / "prog.sk3").string()}), 0);
    EXPECT_EQ(sktest::ReadFile(out / "save" / "wynik.dat"), "start\nuruchomiony\n");
}

TEST_F(BuilderRoadTest, CreationAndRunEndWhileAnotherArjOfTheUserRuns)
{
    // An arj in a terminal, waiting for its question to be answered, for the whole test.
    sktest::TempDir elsewhere;
    // Held by the test until its end, so that the creation and the run both take place while this
    // arj is alive.
    std::unique_ptr<sktest::HeldProcess> other = sktest::StartWaitingArj(elsewhere.str());
    ASSERT_TRUE(other);
    auto w = Open();
    SortTheDirectory(*w);
    CreateWithName(*w, "prog", {6});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Uwaga !");
    EXPECT_EQ(sktest::ArjContents((dir_ / "prog.sk2").string()), (Entries{"lib.dll", "prog.exe"}));
    EXPECT_EQ(sktest::ArjContents((dir_ / "prog.sk3").string()), Entries{"save/wynik.dat"});
    EXPECT_FALSE(fs::exists(dir_ / "prog.exe"));

    QProcess runner;
    runner.start(SK_BIN_DIR "/odwijacz", {QString::fromStdString((dir_ / "prog.sk0").string())});
    // The limit of 60 seconds turns a runner that waits for the wrong arj into a failure instead
    // of a test that never ends.
    ASSERT_TRUE(runner.waitForFinished(60000));
    EXPECT_EQ(runner.exitCode(), 0);
    EXPECT_EQ(sktest::ArjContents((dir_ / "prog.sk3").string()), (Entries{"save/nowy.txt", "save/wynik.dat"}));
    EXPECT_FALSE(fs::exists(dir_ / "save"));
    // Shows both that nobody ended the user's arj and that it really was there during the whole
    // road.
    EXPECT_TRUE(other->Running());
}

TEST_F(BuilderRoadTest, WhileTheRunnerHasTheSetOpenNothingIsCreatedOrUnpackedThere)
{
    // A program that works until the test lets it end, a minute at most.
    sktest::TempDir elsewhere;
    // The signal file lies outside the set's folder, so it is neither packed nor seen when the
    // trees are compared.
    const std::string go = (elsewhere / "koniec").string();
    // The loop runs 1200 times 0.05 s, that is 60 s, so the program ends by itself even if an
    // assertion fails before the signal is given. It writes only nowy.txt and leaves wynik.dat
    // alone.
    sktest::WriteFile(dir_ / "prog.exe", "#!/bin/sh\ni=0\nwhile [ ! -e " + go +
                                             " ] && [ $i -lt 1200 ]; do\n"
                                             "  sleep 0.05; i=$((i + 1))\ndone\necho nowy > save/nowy.txt\n");
    auto w = Open();
    SortTheDirectory(*w);
    // The set is named GRA, but its descriptor is prog.sk0, after the run file prog.exe. The two
    // names differ on purpose in the checks below.
    CreateWithName(*w, "GRA", {6});
    ASSERT_FALSE(fs::exists(dir_ / "prog.exe"));

    QProcess runner;
    runner.setWorkingDirectory(QString::fromStdString(elsewhere.str()));
    runner.start(SK_BIN_DIR "/odwijacz", {QString::fromStdString((dir_ / "prog.sk0").string())});
    // Unpacked, and the program runs.
    std::string mark;
    // Both conditions are needed: the mark has to say that the program runs, and the search for
    // open sets has to find GRA. The last text read stays in mark for the comparison further down.
    ASSERT_TRUE(sktest::WaitUntil([&] {
        mark = sktest::ReadFile(dir_ / "GRA.sk4");
        return set::ReadMark("GRA.sk4", mark) == set::MarkState::Running &&
               set::OpenSetsIn(dir_.str()) == Entries{"GRA"};
    }));
    // Taken while the program waits in its loop, where it creates nothing, so any later difference
    // comes from the builder.
    const Entries during = TreeOf(dir_.path());

    boxes.clear();
    // The same name, as the user who wants the set made anew would give it.
    CreateWithName(*w, "GRA", {6});
    // A single box means that the refusal came before any question about the old set or the
    // deletion.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Błąd");
    EXPECT_EQ(boxes[0].text, "W tym katalogu pracuje otwarte archiwum GRA (program Odwijacz).\r\n"
                             "Archiwum nie zostanie utworzone: zamknij najpierw tamto.");

    boxes.clear();
    ChooseInBrowse(*w, "GRA.sk2", {6});
    // Here the refusal is the second box, after one that was answered with 6.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "W tym katalogu pracuje otwarte archiwum GRA (program Odwijacz).\r\n"
                             "Archiwum nie zostanie rozpakowane: zamknij najpierw tamto.");
    EXPECT_EQ(TreeOf(dir_.path()), during);
    // The tree holds names only; this shows that the content of the mark was not rewritten either.
    EXPECT_EQ(sktest::ReadFile(dir_ / "GRA.sk4"), mark);

    // The run ends as it would have: its change packed, its files gone.
    sktest::WriteFile(go, "");
    ASSERT_TRUE(runner.waitForFinished(60000));
    EXPECT_EQ(runner.exitCode(), 0);
    EXPECT_EQ(sktest::ArjContents((dir_ / "GRA.sk3").string()), (Entries{"save/nowy.txt", "save/wynik.dat"}));
    // The mark GRA.sk4 is gone with the unpacked files, and the set is closed again.
    EXPECT_EQ(DirectoryNames(), (Entries{"GRA.sk1", "GRA.sk2", "GRA.sk3", "prog.sk0"}));
}

TEST_F(BuilderRoadTest, TopLevelDotNamesAndEmptyFoldersArePackedAndTheRunnerBringsThemBack)
{
    // What editors and desktops leave at the top, on which arj hangs when
    // it is handed them.
    sktest::WriteFile(dir_ / ".directory", "[Desktop Entry]\nIcon=folder\n");
    sktest::WriteFile(dir_ / ".cfg" / "deep" / "ustawienia", "poziom 1\n");
    sktest::WriteFile(dir_ / "save" / ".inside", "fine in a folder\n");
    // arj stores no folders; this one is empty.
    fs::create_directories(dir_ / "save" / "puste");
    auto w = Open();
    SortTheDirectory(*w);
    CreateWithName(*w, "prog", {6});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, builder::kDeleteQuestionText);
    EXPECT_EQ(DirectoryNames(), (Entries{"prog.sk0", "prog.sk1", "prog.sk2", "prog.sk3"}));

    // The runner unpacks them where they were, and packs a change of one.
    EXPECT_EQ(RunTheRunner("prog.sk0"), 0);
    EXPECT_EQ(DirectoryNames(), (Entries{"prog.sk0", "prog.sk1", "prog.sk2", "prog.sk3"}));
    sktest::TempDir out;
    for (const char* archive : {"prog.sk2", "prog.sk3"}) {
        // The archives are copied so that they can be unpacked beside the set's folder without
        // touching it.
        fs::copy_file(dir_ / archive, out / archive);
        // One unpacking command becomes a list of steps, each with its own directory and
        // parameters. They are run in the order given, and the first that fails ends the test.
        const set::ArjSteps steps("arj", std::string("x -r -y ") + archive, out.str());
        for (const set::PackerStep& step : steps.steps())
            ASSERT_EQ(sktest::RunIn(step.directory, "arj", sktest::SplitParams(step.params), nullptr, 10000), 0);
    }
    EXPECT_EQ(sktest::ReadFile(out / ".directory"), "[Desktop Entry]\nIcon=folder\n");
    EXPECT_EQ(sktest::ReadFile(out / ".cfg" / "deep" / "ustawienia"), "poziom 1\n");
    EXPECT_EQ(sktest::ReadFile(out / "save" / ".inside"), "fine in a folder\n");
    EXPECT_EQ(sktest::ReadFile(out / "save" / "wynik.dat"), "start\nuruchomiony\n");
    EXPECT_TRUE(fs::is_directory(out / "save" / "puste"));
}

TEST_F(BuilderRoadTest, SecondCreationAsksAndNoKeepsTheOldSet)
{
    auto w = Open();
    SortTheDirectory(*w);
    // Answer 7 declines the deletion, so the files are still there for the second creation to
    // pack.
    CreateWithName(*w, "GRA", {7});
    const std::string sk3 = sktest::ReadFile(dir_ / "GRA.sk3");
    // An empty text would make the comparison after the second creation worthless.
    ASSERT_FALSE(sk3.empty());
    boxes.clear();
    CreateWithName(*w, "GRA", {2});
    // Only the question about the old set appears. Answer 2 ends the creation there, before
    // packing and before any question about deletion.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Archiwum już istnieje. Czy chcesz utworzyć nowe na starym ?");
    EXPECT_EQ(boxes[0].type, 35u);
    EXPECT_EQ(sktest::ReadFile(dir_ / "GRA.sk3"), sk3);
    EXPECT_TRUE(fs::exists(dir_ / "prog.exe"));
}

TEST_F(BuilderRoadTest, PackerThatCannotBeFoundOffersNoDeletion)
{
    // Written before Open(), so that the window starts with this packer.
    platform::WritePrivateProfileString("ARJ", "PlikPakowarki", "nie-ma-arj.exe", builder::kSettingsFile);
    auto w = Open();
    SortTheDirectory(*w);
    CreateWithName(*w, "GRA", {1, 1, 1});
    // The same error comes twice, then a box that names the missing GRA.sk3. None of the three
    // asks about deletion, and the files stay.
    ASSERT_EQ(boxes.size(), 3u);
    const std::string notFound = "Wystąpił błąd podczas uruchamiania pakowarki.\r\nNie znalazłem programu "
                                 "nie-ma-arj.exe ani w katalogu programu Sakwator, ani w ścieżce PATH.";
    EXPECT_EQ(boxes[0].text, notFound);
    EXPECT_EQ(boxes[1].text, notFound);
    EXPECT_EQ(boxes[2].caption, "Błąd");
    EXPECT_NE(boxes[2].text.find("GRA.sk3"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "prog.exe"));
    EXPECT_TRUE(fs::exists(dir_ / "save" / "wynik.dat"));
}

TEST_F(BuilderRoadTest, OpeningUnpacksAndRestoresRunFilesAndPacker)
{
    {
        // The inner block closes this window before the state is reset and a second window opens.
        auto w = Open();
        SortTheDirectory(*w);
        CreateWithName(*w, "GRA", {6});
        // If the files were still here, finding them after the opening would not show that
        // anything was unpacked.
        ASSERT_FALSE(fs::exists(dir_ / "prog.exe"));
    }
    // A set whose descriptor names ZIP (unpacked here by arj).
    std::string descriptor = sktest::ReadFile(dir_ / "prog.sk0");
    // The first "\n1\n" surrounds the packer number right after the name: "GRA\n1\narj.exe"
    // becomes "GRA\n2\narj.exe". The unpacking command still names arj, so the archives can be
    // opened while the menu has to change to ZIP.
    descriptor.replace(descriptor.find("\n1\n"), 3, "\n2\n");
    sktest::WriteFile(dir_ / "prog.sk0", descriptor);

    // The state is shared by all windows of the process. Without the reset, the run file and
    // packer of the first window could pass for restored ones.
    State() = builder::BuilderState{};
    auto w = Open();
    // ARJ is marked before the opening, so the ZIP mark at the end can only come from the
    // descriptor.
    EXPECT_TRUE(w->GetMenu()->IsMenuItemChecked(builder::CM_PACKER_ARJ));
    boxes.clear();
    ChooseInBrowse(*w, "GRA.sk2", {6});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Czy rozpakować archiwum GRA.sk2 ?");

    EXPECT_EQ(sktest::ReadFile(dir_ / "lib.dll"), "library");
    EXPECT_EQ(sktest::ReadFile(dir_ / "save" / "wynik.dat"), "start\n");
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST), (Entries{"[save]", "lib.dll", "prog.exe"}));
    // The descriptor holds the bare name prog.exe; the opening puts the folder of the set in front
    // of it.
    EXPECT_EQ(State().RunFiles.Texts(), Entries{dir_.str() + "/prog.exe"});
    ui::PopupMenu popup = w->GetMenu()->GetSubMenu(0);
    EXPECT_EQ(popup.GetMenuString(popup.GetMenuItemCount() - 1), dir_.str() + "/prog.exe");
    EXPECT_TRUE(w->GetMenu()->IsMenuItemChecked(builder::CM_PACKER_ZIP));
    EXPECT_FALSE(w->GetMenu()->IsMenuItemChecked(builder::CM_PACKER_ARJ));
}

TEST_F(BuilderRoadTest, DirectoryWithArchivesButNoDescriptorUnpacksNothing)
{
    {
        auto w = Open();
        SortTheDirectory(*w);
        CreateWithName(*w, "GRA", {6});
    }
    // The archives themselves remain whole, so the refusal is due to the missing descriptor alone.
    fs::remove(dir_ / "prog.sk0");
    auto w = Open();
    boxes.clear();
    ChooseInBrowse(*w, "GRA.sk3", {6, 1});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Błąd w strukturze archiwum Sakwator.\r\nArchiwum nie może być rozpakowane.");
    EXPECT_EQ(boxes[1].caption, "Błąd !");
    // The creation deleted lib.dll, so its absence shows that nothing was unpacked even though the
    // question was answered with 6.
    EXPECT_FALSE(fs::exists(dir_ / "lib.dll"));
    EXPECT_TRUE(ListEntries(*w, builder::ID_NON_UPDATED_LIST).empty());
}

TEST_F(BuilderRoadTest, SaveIconStoresTheIconOfAnNeRunFile)
{
    // A program with one icon and one group that refers to it, so exactly one icon is expected in
    // the library.
    sktest::WriteFile(dir_ / "gra.exe", sktest::BuildNeProgram(
                                            {.icons = {sktest::IconOf(1, 7)}, .groups = {{sktest::MakeIconEntry(1)}}}));
    fs::permissions(dir_ / "gra.exe", fs::perms::owner_all);
    platform::WritePrivateProfileString("Ustawienia", "ZapisujIkone", "1", builder::kSettingsFile);
    auto w = Open();
    // Makes sure that the setting has reached the state; otherwise a missing library would not
    // tell where the fault lies.
    ASSERT_TRUE(State().SaveIcon);
    // The run file goes straight into the state, past the menu commands, so the menu has to be
    // rebuilt by hand afterwards.
    State().RunFiles.Insert(dir_.str() + "/gra.exe");
    w->RebuildRunFileMenu();
    CreateWithName(*w, "GRA", {7});
    // First use: the library is made without a message.
    EXPECT_EQ(platformBoxes.Texts(), Entries{});
    ASSERT_TRUE(fs::exists(builder::IconLibraryPath()));
    builder::CollectIcons(builder::IconLibraryPath(), true);
    EXPECT_EQ(builder::CollectedIcons().size(), 1u);
}

// The packer is a stand-in that packs with arj and then fails as told; the
// proof unpacks with the real arj.
class NothingLostTest : public BuilderRoadTest {
protected:
    void SetUp() override
    {
        BuilderRoadTest::SetUp();
        // A skip in the base SetUp returns here like a normal end, and without this check the
        // set-up would go on with a fixture that was never prepared.
        if (IsSkipped())
            return;
        platform::WritePrivateProfileString("ARJ", "PlikPakowarki", stand.str(), builder::kSettingsFile);
        // Taken before anything is packed. A test that adds files and wants them guarded has to
        // take it again.
        original = TreeOf(dir_.path());
    }

    // Every file of the fixture is still there, with its content.
    void ExpectOriginalsKept(const std::string& why)
    {
        // The tree comparison below sees names only, so these two reads catch a file that was
        // emptied or overwritten.
        EXPECT_EQ(sktest::ReadFile(dir_ / "lib.dll"), "library") << why;
        EXPECT_EQ(sktest::ReadFile(dir_ / "save" / "wynik.dat"), "start\n") << why;
        Entries now = TreeOf(dir_.path());
        Entries kept;
        // Needs both lists sorted, which TreeOf provides. The common part equals the original list
        // when nothing is missing; files that came in addition, such as GRA.sk1, do no harm.
        std::set_intersection(now.begin(), now.end(), original.begin(), original.end(), std::back_inserter(kept));
        EXPECT_EQ(kept, original) << why;
    }

    sktest::TempDir tools;
    // Has to stay below tools, from whose path it is built: members are initialized in the order
    // of their declaration.
    sktest::StandInPacker stand{tools.path()};
    Entries original;
};

TEST_F(NothingLostTest, FailedOrUnprovenCreationDeletesNothingAndErasesItsDescriptors)
{
    const std::string proofEnd = "\r\nŻaden plik nie zostanie skasowany.";
    const struct {
        std::string mode, says;
    } cases[] = {
        {"GRA.sk2:exit2", "Tworzenie archiwum GRA.sk2 nie powiodło się (pakowarka zakończyła pracę z kodem 2)"},
        {"GRA.sk2:exit1", "Tworzenie archiwum GRA.sk2 nie powiodło się (pakowarka zakończyła pracę z kodem 1)"},
        {"GRA.sk3:killed", "Tworzenie archiwum GRA.sk3 nie powiodło się"},
        {"GRA.sk3:list", "Tworzenie archiwum GRA.sk3 nie powiodło się"}, // arj l of an archive that is not there
        // Exit 0 each, but the set does not restore the files.
        {"GRA.sk3:half", "archiwum GRA.sk3"},
        {"GRA.sk2:half", "archiwum GRA.sk2"},
        {"GRA.sk3:none", "Brak archiwum GRA.sk3." + proofEnd},
    };
    auto w = Open();
    SortTheDirectory(*w);
    for (const auto& c : cases) {
        // The list file left by the round before would bring up the question about creating anew,
        // and the count of one box would be wrong. In the first round there is none, and remove
        // accepts that.
        fs::remove(dir_ / "GRA.sk1");
        stand.SetMode(c.mode);
        boxes.clear();
        // The second 6 is there for a deletion question that must not come. Should it come, it
        // would be agreed to, and the check of the originals would fail.
        CreateWithName(*w, "GRA", {6, 6});
        ASSERT_EQ(boxes.size(), 1u) << c.mode << ": no deletion question";
        EXPECT_EQ(boxes[0].caption, "Błąd") << c.mode;
        EXPECT_NE(boxes[0].text.find(c.says), std::string::npos) << boxes[0].text;
        EXPECT_FALSE(fs::exists(dir_ / "prog.sk0")) << c.mode << ": no descriptor opens the half-made set";
        EXPECT_FALSE(fs::exists(dir_ / "GRA.sk4")) << c.mode;
        ExpectOriginalsKept(c.mode);
        // The run file stays chosen after a failure, and the next round of the loop relies on it.
        EXPECT_EQ(State().RunFiles.Count(), 1u) << c.mode;
    }
}

TEST_F(NothingLostTest, PrzerwijInTheCreationEndsItKeepingEveryFileAndNoDescriptor)
{
    stand.SetMode("GRA.sk3:hold");
    auto w = Open();
    SortTheDirectory(*w);
    answers = {6};
    // The two handlers serve the dialogs in the order of registration: first the one asking for
    // the name, then the wait for the packer.
    ui::test::OnNextDialog([](ui::Dialog& d) {
        ui::ComboBox(&d, builder::ID_ARCHIVE_NAME).SetText("GRA");
        ui::test::Click(d, ui::IDOK);
    });
    // The packer wait of GRA.sk3, stopped while its packer works.
    ui::test::OnNextDialog([this](ui::Dialog& d) {
        ASSERT_TRUE(ui::test::WaitUntil([this] { return stand.Holding(); }));
        ui::test::Click(d, builder::resources::kWaitStopId);
    });
    ui::test::Click(*w, builder::ID_CREATE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Błąd");
    EXPECT_EQ(boxes[0].text, "Tworzenie archiwum GRA.sk3 nie powiodło się (pakowarka została przerwana przez "
                             "użytkownika).\r\nSpakowane pliki nie zostaną skasowane.");
    // No packer ran after it, and nothing opens the half-made set.
    EXPECT_EQ(stand.Runs().size(), 1u);
    // GRA.sk3 is packed before GRA.sk2, so the stop leaves one run of the packer in all and no
    // GRA.sk2 for a descriptor to open.
    EXPECT_FALSE(fs::exists(dir_ / "prog.sk0"));
    EXPECT_FALSE(fs::exists(dir_ / "GRA.sk4"));
    ExpectOriginalsKept("stopped");

    // The next creation makes the whole set.
    stand.SetMode("ok");
    boxes.clear();
    CreateWithName(*w, "GRA", {6, 6});
    // This time GRA.sk1 is left from the stopped creation, so the question about the old list
    // comes before the one about deletion, and both answers are used.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Informacja"); // the old list file: create anew?
    EXPECT_EQ(boxes[1].caption, "Uwaga !");    // the deletion
    EXPECT_EQ(sktest::ArjContents((dir_ / "GRA.sk3").string()), Entries{"save/wynik.dat"});
    EXPECT_FALSE(fs::exists(dir_ / "lib.dll"));
}

TEST_F(NothingLostTest, ProofNamesTheFirstFileThatNoArchiveHoldsAndCountsThem)
{
    // arj passes over named pipes and ends with 0; the deletion would take them.
    ASSERT_EQ(mkfifo((dir_ / "save" / "kolejka1").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir_ / "save" / "kolejka2").c_str(), 0600), 0);
    // Taken again so that the two pipes count among the files that have to survive.
    original = TreeOf(dir_.path());
    auto w = Open();
    SortTheDirectory(*w);
    CreateWithName(*w, "GRA", {6});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Błąd");
    // The message names the first file in order, kolejka1, and the number covers both pipes, not
    // just the remaining one.
    EXPECT_EQ(boxes[0].text, "Archiwum nie odtwarza pliku save/kolejka1.\r\nTakich plików jest 2.\r\n"
                             "Żaden plik nie zostanie skasowany.");
    ExpectOriginalsKept("pipes");
}

TEST_F(NothingLostTest, FileBeforeAFolderStillGetsTheFolderWhole)
{
    sktest::WriteFile(dir_ / "1readme.txt", "czytaj");
    sktest::WriteFile(dir_ / "data" / "sub" / "x.dat", "gleboko");
    auto w = Open();
    // Nothing is sorted to the right here. The digit sorts before the bracket and the bracket
    // before small letters, so a plain file stands ahead of the folders, which is the case under
    // test.
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST),
              (Entries{"1readme.txt", "[data]", "[save]", "lib.dll", "prog.exe"}));
    CreateWithName(*w, "GRA", {6});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Uwaga !") << boxes[0].text;
    EXPECT_EQ(sktest::ArjContents((dir_ / "GRA.sk2").string()),
              (Entries{"1readme.txt", "data/sub/x.dat", "lib.dll", "prog.exe", "save/wynik.dat"}));
    // Nothing changes: arj makes no GRA.sk3 of nothing.
    EXPECT_EQ(TreeOf(dir_.path()), (Entries{"GRA.sk0", "GRA.sk1", "GRA.sk2"}));
}

TEST_F(NothingLostTest, FilesNamedLikeFoldersArePackedAndOnlyThemselvesDeleted)
{
    for (const char* name : {"[.]", "[]", "[x]"})
        sktest::WriteFile(dir_ / name, std::string("plik ") + name);
    sktest::WriteFile(dir_ / "x" / "w.txt", "w folderze x");
    auto w = Open();
    // Folders are shown in brackets, so the folder x and the file [x] give two equal entries, and
    // the text alone cannot tell them apart.
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST),
              (Entries{"[.]", "[]", "[save]", "[x]", "[x]", "lib.dll", "prog.exe"}));
    // The folder x and the file [x] look alike; the right one moves.
    ui::ListBox left(w.get(), builder::ID_NON_UPDATED_LIST);
    // The entry is looked up by its text because its place depends on the sorting. It has to be
    // selected before the move button is clicked.
    ui::test::ClickListItem(*w, builder::ID_NON_UPDATED_LIST, left.FindExactString("[save]"));
    ui::test::Click(*w, builder::ID_MOVE_RIGHT);
    w->grab().save(QString::fromStdString(ScreenshotPath("builder-files-named-like-folders.png")));
    CreateWithName(*w, "GRA", {6});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Uwaga !") << boxes[0].text;
    // In wildcard notation [x] would match the name x, so the opening bracket is written as [[]
    // and the file [x] becomes [[]x]. The folder x is told apart by its slash: x/.
    EXPECT_EQ(sktest::ReadFile(dir_ / "GRA.sk1"), "[[].]\n[[]]\n[[]x]\nx/\nlib.dll\nprog.exe\n");
    EXPECT_EQ(sktest::ArjContents((dir_ / "GRA.sk2").string()),
              (Entries{"[.]", "[]", "[x]", "lib.dll", "prog.exe", "x/w.txt"}));
    EXPECT_EQ(sktest::ArjContents((dir_ / "GRA.sk3").string()), Entries{"save/wynik.dat"});
    // The folder x and the three bracketed files are gone, each deleted after it was found in
    // GRA.sk2.
    EXPECT_EQ(TreeOf(dir_.path()), (Entries{"GRA.sk0", "GRA.sk1", "GRA.sk2", "GRA.sk3"}));
}

TEST_F(NothingLostTest, ArchivesOfAnotherSetInCapitalsAreSpared)
{
    // Capitals and mixed case: the extensions have to be recognized whatever their case, or these
    // files would be listed, packed and then deleted.
    for (const char* name : {"OLD.SK0", "OLD.SK1", "OLD.SK2", "OLD.SK3", "old.Sk3"})
        sktest::WriteFile(dir_ / name, std::string("inny zestaw ") + name);
    auto w = Open();
    EXPECT_EQ(ListEntries(*w, builder::ID_NON_UPDATED_LIST), (Entries{"[save]", "lib.dll", "prog.exe"}));
    CreateWithName(*w, "GRA", {6});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Uwaga !") << boxes[0].text;
    EXPECT_EQ(sktest::ArjContents((dir_ / "GRA.sk2").string()), (Entries{"lib.dll", "prog.exe", "save/wynik.dat"}));
    // The content is compared too, since a file of the same name could have been written over.
    for (const char* name : {"OLD.SK0", "OLD.SK1", "OLD.SK2", "OLD.SK3", "old.Sk3"})
        EXPECT_EQ(sktest::ReadFile(dir_ / name), std::string("inny zestaw ") + name);
}

} // namespace

namespace {

TEST_F(BuilderRoadTest, TerminalMarkChosenInTheMenuComesBackWithTheOpening)
{
    // Three lines of the descriptor: the packer, its unpacking parameters and the run file, after
    // which the terminal mark is expected.
    const std::string line7 = "arj.exe\nx -r -y GRA\nprog.exe\n";
    {
        auto w = Open();
        SortTheDirectory(*w);
        ui::PopupMenu popup = w->GetMenu()->GetSubMenu(0);
        // Entries 0 to 2 are the two commands and the separator, so the first run file stands at
        // 3.
        ASSERT_FALSE(popup.IsChecked(3)); // a script comes unmarked
        popup.ActionAt(3)->trigger();
        // The menu is fetched anew, so the mark is read from the window and not from the object
        // that was clicked.
        ASSERT_TRUE(w->GetMenu()->GetSubMenu(0).IsChecked(3));
        CreateWithName(*w, "GRA", {6});
        ASSERT_FALSE(fs::exists(dir_ / "prog.exe"));
    }
    const std::string descriptor = sktest::ReadFile(dir_ / "prog.sk0");
    // The word terminal and its line end are 9 characters, so this cuts out the tail of the
    // descriptor that begins with line7, whatever stands before it.
    EXPECT_EQ(descriptor.substr(descriptor.size() - line7.size() - 9), line7 + "terminal\n");

    // After the reset the terminal mark can only come back from the descriptor.
    State() = builder::BuilderState{};
    auto w = Open();
    ChooseInBrowse(*w, "GRA.sk3", {6});
    EXPECT_EQ(sktest::ReadFile(dir_ / "lib.dll"), "library");
    ASSERT_EQ(State().RunFiles.Texts(), Entries{dir_.str() + "/prog.exe"});
    EXPECT_TRUE(State().RunFiles.IsTerminal(0));
    ui::PopupMenu popup = w->GetMenu()->GetSubMenu(0);
    // Three fixed entries and one run file: the opening added prog.exe exactly once.
    ASSERT_EQ(popup.GetMenuItemCount(), 4);
    EXPECT_TRUE(popup.IsChecked(3));
}

} // namespace
