#pragma once
// The road of one archive through the builder's window: the folder, its
// sorting and the creation, for every packer.
#include "builder/app/archiver_window.h"
#include "builder/shell/settings.h"
#include "builder/shell/state.h"
#include "builder_shell/gui_fixture.h"
#include "buttons/message_box_hook.h"
#include "platform/core/conventions.h"
#include "platform/qt/messagebox.h"
#include "platform/core/profile.h"
#include "support/message_boxes.h"

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sktest {

// A program folder in the builder's window, with the message boxes answered
// from a list: prog.exe (which writes to save/), lib.dll and save/wynik.dat,
// all dated an hour back.
class RoadTest : public BuilderGuiTest {
protected:
    void SetUp() override
    {
        BuilderGuiTest::SetUp();
        // The settings of an earlier test of this process do not reach this one.
        std::filesystem::remove(platform::JoinPath(platform::SettingsDirectory(), builder::kSettingsFile));
        // Packer waits must run to their end, not be answered.
        ui::test::SetUnansweredDialogResult(std::nullopt);
        // Icons only where a test asks for them.
        platform::WritePrivateProfileString("Ustawienia", "ZapisujIkone", "0", builder::kSettingsFile);
        WriteFile(dir_ / "prog.exe", "#!/bin/sh\necho uruchomiony >> save/wynik.dat\necho nowy > save/nowy.txt\n");
        std::filesystem::permissions(dir_ / "prog.exe", std::filesystem::perms::owner_all);
        WriteFile(dir_ / "lib.dll", "library");
        WriteFile(dir_ / "save" / "wynik.dat", "start\n");
        // Files as a user has them: older than the run that follows.
        const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
            std::filesystem::last_write_time(e.path(), past);
    }
    std::unique_ptr<builder::TArchiverWindow> Open()
    {
        auto w = std::make_unique<builder::TArchiverWindow>();
        w->Show();
        return w;
    }

    // Moves [save] to the right list and adds prog.exe as run file through the browse dialog.
    void SortTheDirectory(builder::TArchiverWindow& w)
    {
        ui::ListBox left(&w, builder::ID_NON_UPDATED_LIST);
        ui::test::ClickListItem(w, builder::ID_NON_UPDATED_LIST, left.FindExactString("[save]"));
        ui::test::Click(w, builder::ID_MOVE_RIGHT);
        answers = {6};
        ui::test::OnNextDialog([](ui::Dialog& d) {
            ui::test::DoubleClickListItem(d, builder::ID_BROWSE_FILES,
                                          ui::ListBox(&d, builder::ID_BROWSE_FILES).FindExactString("prog.exe"));
        });
        w.DispatchMenuCommand(builder::CM_ADD_RUN_FILE);
        ASSERT_EQ(builder::State().RunFiles.Count(), 1u);
        boxes.clear();
    }

    void CreateWithName(builder::TArchiverWindow& w, const std::string& name, std::vector<int> replies)
    {
        answers.assign(replies.begin(), replies.end());
        ui::test::OnNextDialog([name](ui::Dialog& d) {
            ui::ComboBox box(&d, builder::ID_ARCHIVE_NAME);
            box.SetText(name);
            ui::test::Click(d, ui::IDOK);
        });
        ui::test::Click(w, builder::ID_CREATE);
    }

    // Opens the browse dialog and chooses file there with a double click; the questions take replies.
    void ChooseInBrowse(builder::TArchiverWindow& w, const std::string& file, std::vector<int> replies)
    {
        answers.assign(replies.begin(), replies.end());
        ui::test::OnNextDialog([file](ui::Dialog& d) {
            ui::test::DoubleClickListItem(d, builder::ID_BROWSE_FILES,
                                          ui::ListBox(&d, builder::ID_BROWSE_FILES).FindExactString(file));
        });
        ui::test::Click(w, builder::ID_BROWSE);
    }

    // The names in the directory, sorted (no recursion).
    std::vector<std::string> DirectoryNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The runner started elsewhere on the descriptor, to its end; its exit status, -1 when it hangs.
    int RunTheRunner(const std::string& descriptor)
    {
        TempDir elsewhere;
        QProcess runner;
        runner.setWorkingDirectory(QString::fromStdString(elsewhere.str()));
        runner.start(SK_BIN_DIR "/odwijacz", {QString::fromStdString((dir_ / descriptor).string())});
        if (!runner.waitForFinished(60000))
            return -1;
        return runner.exitCode();
    }

    // The builder's questions take the queued answers, then 2.
    MessageBoxRecorder recorder_{&guzikbox::SetMessageBoxHook, [](const auto&) { return 2; }};
    std::vector<ShownBox>& boxes = recorder_.shown;
    std::deque<int>& answers = recorder_.answers;
    MessageBoxRecorder platformBoxes{&platform::SetMessageBoxHook};
};

} // namespace sktest
