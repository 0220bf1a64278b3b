/*
 * Gives each window test a clean start: templates registered, builder state reset, a temporary
 * directory made current and leftover dialog records cleared. TearDown undoes the process-wide
 * parts, because the dialog settings and the current directory are shared with whichever test runs
 * next. Tests lay out files under dir_ and read list boxes back as plain strings.
 */
#pragma once
// A fixture directory made current for the builder's windows, with fresh
// builder state, and a helper for reading list boxes.
#include "builder/resources/templates.h"
#include "builder/shell/state.h"
#include "platform/core/files.h"
#include "support/temp_dir.h"
#include "ui/control_objects.h"
#include "ui/dialog.h"
#include "support/dialog_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sktest {

class BuilderGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        builder::resources::RegisterTemplates();
        builder::State() = builder::BuilderState{};
        // Saved before the change and before the assertion, so TearDown has a directory to return
        // to even when the assertion fails.
        saved_ = platform::GetCurrentDir();
        ASSERT_TRUE(platform::SetCurrentDir(dir_.str()));
        ui::test::SetUnansweredDialogResult(ui::IDCANCEL);
        ui::test::ClearUnansweredDialogs();
    }
    void TearDown() override
    {
        ui::test::ClearDialogActions();
        ui::test::SetUnansweredDialogResult(std::nullopt);
        // Runs before dir_ is destroyed, so the process has left that directory by then.
        platform::SetCurrentDir(saved_);
    }

    void MakeFiles(const std::vector<std::string>& files, const std::vector<std::string>& folders)
    {
        // Folders come first so that a file name may point inside one of them.
        for (const std::string& f : folders)
            std::filesystem::create_directories(dir_ / f);
        for (const std::string& f : files)
            WriteFile(dir_ / f, "x");
    }

    static std::vector<std::string> ListEntries(ui::Dialog& dialog, int id)
    {
        ui::ListBox list(&dialog, id);
        std::vector<std::string> entries;
        for (int i = 0; i < list.GetCount(); ++i)
            entries.push_back(list.GetString(i));
        return entries;
    }

    // build/screenshots/<name>, the folder made when missing.
    static std::string ScreenshotPath(const std::string& name)
    {
        const auto folder = std::filesystem::path(SK_BIN_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }

    TempDir dir_;
    std::string saved_;
};

} // namespace sktest
