/*
 * Plays a user at the browse dialog over a folder tree on disk, then checks what the controls
 * showed and what stayed behind in the builder's state. A test hands Run a closure, which is
 * queued before the dialog executes and clicks or types inside it; the result, State() and the
 * current directory are checked once the dialog has closed. Message boxes are caught by a recorder
 * that replies with answer_, so the answer is set before Run. PackedDir and FileSpec live outside
 * the dialog, and SetUp therefore gives them the same values for each test.
 */
#include "builder/dialogs/browse_dialog.h"

#include "buttons/message_box_hook.h"
#include "builder/dialogs/browse_logic.h"
#include "builder_shell/gui_fixture.h"
#include "support/grab_checks.h"
#include "support/message_boxes.h"
#include "ui/standard_controls.h"

#include <QListView>

#include <functional>

namespace {

using Entries = std::vector<std::string>;

class BrowseDialogTest : public sktest::BuilderGuiTest {
protected:
    void SetUp() override
    {
        BuilderGuiTest::SetUp();
        // The tests count on this mix: "*" finds four files here, while "*.exe" finds exactly one
        // here and one in sub, so a pattern kept across a move shows as a single different name.
        MakeFiles({"prog.exe", "gra.sk1", "gra.sk0", "readme.txt"}, {"sub", "sub/deeper"});
        MakeFiles({"sub/tool.exe", "sub/notes.txt"}, {});
        builder::State().PackedDir = dir_.str();
        builder::FileSpec() = "*";
    }

    // Runs the dialog with action; the dialog's result.
    int Run(std::function<void(ui::Dialog&)> action)
    {
        // Queued first because ExecDialog returns only when the dialog has ended. The action
        // therefore has to end the dialog itself, by a button, a key or a double click.
        ui::test::OnNextDialog(std::move(action));
        const int result = ui::ExecDialog(new builder::TBrowseDialog(nullptr));
        // Zero means the dialog really opened and took the action; otherwise the checks inside it
        // would have been skipped unnoticed.
        EXPECT_EQ(ui::test::PendingDialogActions(), 0);
        return result;
    }

    // Used where the order of file names is not under test. Folder lists are compared unsorted,
    // since the tests pick their rows by index.
    static Entries Sorted(Entries e)
    {
        std::sort(e.begin(), e.end());
        return e;
    }
    static std::string EditText(ui::Dialog& d) { return ui::Edit(&d, builder::ID_BROWSE_NAME).GetText(); }
    static void Type(ui::Dialog& d, const std::string& text)
    {
        // With everything selected, the typed text replaces the old text instead of being added to
        // it.
        ui::Edit(&d, builder::ID_BROWSE_NAME).SelectAll();
        ui::test::TypeText(d, builder::ID_BROWSE_NAME, text);
        // ASSERT_EQ returns from Type alone; the calling action goes on after a failure.
        ASSERT_EQ(EditText(d), text);
    }

    // The reply to a question: with 6 the tests see it carried out, with 7 declined. The
    // recorder's lambda reads the member at the moment a box appears, so a new value counts from
    // the next box on.
    int answer_ = 6;
    sktest::MessageBoxRecorder recorder_{&guzikbox::SetMessageBoxHook, [this](const auto&) { return answer_; }};
    // Bound to a member of recorder_, which therefore has to be declared first.
    std::vector<sktest::ShownBox>& boxes_ = recorder_.shown;
};

TEST_F(BrowseDialogTest, OpensOnThePackedDirectory)
{
    builder::State().UnpackRequested = true; // left over from an earlier opening
    const int result = Run([this](ui::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(builder::ID_BROWSE_DIRECTORY), dir_.str());
        EXPECT_EQ(Sorted(ListEntries(d, builder::ID_BROWSE_FILES)),
                  (Entries{"gra.sk0", "gra.sk1", "prog.exe", "readme.txt"}));
        EXPECT_EQ(ListEntries(d, builder::ID_BROWSE_FOLDERS), (Entries{"[..]", "[sub]"}));
        EXPECT_EQ(ListEntries(d, builder::ID_BROWSE_FILTERS),
                  (Entries{"Wszystkie pliki", "Pliki uruchamialne", "Pliki Sakwator"}));
        EXPECT_EQ(EditText(d), "*");
        // Neither -1 is a valid result, so the checks also fail if GetSelection writes nothing.
        // The range 0 to 1 covers the whole text "*", and the first key typed replaces it.
        int start = -1, end = -1;
        ui::Edit(&d, builder::ID_BROWSE_NAME).GetSelection(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 1);
        EXPECT_EQ(d.FocusedControlId(), builder::ID_BROWSE_NAME);
        ui::test::Click(d, ui::IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(builder::State().UnpackRequested);
}

TEST_F(BrowseDialogTest, FilterPatternIsKeptInASubfolder)
{
    const int result = Run([this](ui::Dialog& d) {
        ui::test::ClickListItem(d, builder::ID_BROWSE_FILTERS, 1); // a single click applies nothing
        EXPECT_EQ(ListEntries(d, builder::ID_BROWSE_FILES).size(), 4u);
        ui::test::DoubleClickListItem(d, builder::ID_BROWSE_FILTERS, 1);
        EXPECT_EQ(ListEntries(d, builder::ID_BROWSE_FILES), (Entries{"prog.exe"}));
        EXPECT_EQ(EditText(d), "*.exe");

        ui::test::DoubleClickListItem(d, builder::ID_BROWSE_FOLDERS, 1); // [sub]
        EXPECT_EQ(d.GetDlgItemText(builder::ID_BROWSE_DIRECTORY), dir_.str() + "/sub");
        // sub also holds notes.txt; its absence shows that "*.exe" was applied again after the
        // move.
        EXPECT_EQ(ListEntries(d, builder::ID_BROWSE_FILES), (Entries{"tool.exe"}));
        EXPECT_EQ(ListEntries(d, builder::ID_BROWSE_FOLDERS), (Entries{"[..]", "[deeper]"}));
        EXPECT_EQ(EditText(d), "*.exe");

        // Nothing in sub matches "*.sk1", so gra.sk1 can only appear through the move back up with
        // the new pattern still in force.
        ui::test::DoubleClickListItem(d, builder::ID_BROWSE_FILTERS, 2);
        ui::test::DoubleClickListItem(d, builder::ID_BROWSE_FOLDERS, 0); // [..]
        EXPECT_EQ(ListEntries(d, builder::ID_BROWSE_FILES), (Entries{"gra.sk1"}));
        EXPECT_EQ(EditText(d), "*.sk1");
        ui::test::PressKey(d, Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(platform::GetCurrentDir(), dir_.str()); // moving made it current
}

TEST_F(BrowseDialogTest, AddButtonListsATypedFolderAndAddsATypedFile)
{
    Run([this](ui::Dialog& d) {
        // The name has no wildcard, yet it is a folder, so the button enters it and the run list
        // stays empty.
        Type(d, "sub");
        ui::test::Click(d, builder::ID_BROWSE_ADD);
        EXPECT_EQ(d.GetDlgItemText(builder::ID_BROWSE_DIRECTORY), dir_.str() + "/sub");
        EXPECT_EQ(Sorted(ListEntries(d, builder::ID_BROWSE_FILES)), (Entries{"notes.txt", "tool.exe"}));
        EXPECT_EQ(builder::State().RunFiles.Count(), 0u);
        EXPECT_EQ(EditText(d), "*");

        // Resolved against sub, the folder now current, which gives prog.exe in the folder above.
        Type(d, "../prog.exe");
        ui::test::Click(d, builder::ID_BROWSE_ADD);
        EXPECT_EQ(EditText(d), "*");
        EXPECT_EQ(Sorted(ListEntries(d, builder::ID_BROWSE_FILES)),
                  (Entries{"notes.txt", "tool.exe"})); // not listed again

        Type(d, "Nowy.exe"); // need not exist
        ui::test::Click(d, builder::ID_BROWSE_ADD);
        ui::test::Click(d, ui::IDOK);
    });
    // Entries are full paths in the order they were added. The closing OK finds only "*" in the
    // edit and adds nothing.
    EXPECT_EQ(builder::State().RunFiles.Texts(), (Entries{dir_.str() + "/prog.exe", dir_.str() + "/sub/Nowy.exe"}));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(BrowseDialogTest, FolderThatCannotBeListedChangesNothing)
{
    Run([this](ui::Dialog& d) {
        Type(d, "/no/such/folder/*");
        ui::test::Click(d, builder::ID_BROWSE_ADD);
        // The old directory and its four files are still shown, and the focus goes from the button
        // back to the name.
        EXPECT_EQ(d.GetDlgItemText(builder::ID_BROWSE_DIRECTORY), dir_.str());
        EXPECT_EQ(ListEntries(d, builder::ID_BROWSE_FILES).size(), 4u);
        EXPECT_EQ(d.FocusedControlId(), builder::ID_BROWSE_NAME);
        ui::test::Click(d, ui::IDOK);
    });
    EXPECT_EQ(platform::GetCurrentDir(), dir_.str());
    EXPECT_EQ(builder::State().RunFiles.Count(), 0u);
}

TEST_F(BrowseDialogTest, DoubleClickOnAnArchiveListAsksToUnpack)
{
    answer_ = 6;
    const int result = Run([](ui::Dialog& d) {
        ui::ListBox files(&d, builder::ID_BROWSE_FILES);
        // The row is looked up by name because the order of files is not fixed. The double click
        // ends the dialog, so no button follows.
        ui::test::DoubleClickListItem(d, builder::ID_BROWSE_FILES, files.FindExactString("gra.sk1"));
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Czy rozpakować archiwum gra.sk1 ?");
    EXPECT_EQ(boxes_[0].caption, "Sakwator");
    EXPECT_EQ(boxes_[0].type, 0x24u);
    EXPECT_TRUE(builder::State().UnpackRequested);
    // The archive is handed over as a full path in BrowsePath and does not enter the run list.
    EXPECT_EQ(builder::State().BrowsePath, dir_.str() + "/gra.sk1");
    EXPECT_EQ(builder::State().RunFiles.Count(), 0u);
}

TEST_F(BrowseDialogTest, DoubleClickOnAProgramAsksToAddIt)
{
    struct Case {
        const char* file;
        int answer;
        std::size_t added;
    };
    // Declining prog.exe adds nothing and accepting gra.sk0 adds one entry; the dialog ends with 1
    // both times. gra.sk0 gets the question for programs, not the one for archives.
    for (const Case c : {Case{"prog.exe", 7, 0}, Case{"gra.sk0", 6, 1}}) {
        // Both passes share the recorder and the state; without the clearing, the second would
        // count two boxes.
        boxes_.clear();
        builder::State().RunFiles.FreeAll();
        builder::State().UnpackRequested = false;
        answer_ = c.answer;
        const int result = Run([&](ui::Dialog& d) {
            ui::test::DoubleClickListItem(d, builder::ID_BROWSE_FILES,
                                          ui::ListBox(&d, builder::ID_BROWSE_FILES).FindExactString(c.file));
        });
        EXPECT_EQ(result, 1);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "Czy dodać " + std::string(c.file) + " do listy plików uruchamianych ?");
        EXPECT_EQ(builder::State().RunFiles.Count(), c.added) << c.file;
        EXPECT_FALSE(builder::State().UnpackRequested);
    }
    // The list was emptied before the second pass, so entry 0 comes from gra.sk0.
    EXPECT_EQ(builder::State().RunFiles.At(0), dir_.str() + "/gra.sk0");
}

TEST_F(BrowseDialogTest, EnterAfterATypedFolderEndsWithoutMoving)
{
    builder::State().UnpackRequested = true;
    const int result = Run([](ui::Dialog& d) {
        Type(d, "sub");
        // Unlike the add button, Enter closes the dialog with 1 and does not enter the typed
        // folder.
        ui::test::PressKey(d, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(platform::GetCurrentDir(), dir_.str());
    EXPECT_FALSE(builder::State().UnpackRequested); // cleared when it opened
}

// The dialog as grabbed: every control where its template puts it, and
// the entries of both lists drawn in their rows, nothing below them.
TEST_F(BrowseDialogTest, GrabShowsTheControlsAtTheirPlacesAndTheEntriesInTheirRows)
{
    Run([this](ui::Dialog& d) {
        ui::test::ClickListItem(d, builder::ID_BROWSE_FILES, 2);
        ui::test::ProcessEvents();
        const QImage grab = sktest::GrabOf(d);
        EXPECT_EQ(sktest::ControlsOffTheirPlaces(d, grab), std::vector<std::string>{});
        // Four files, and two folder rows: "[..]" and "[sub]".
        for (const auto& [id, count] : {std::pair{builder::ID_BROWSE_FILES, 4}, {builder::ID_BROWSE_FOLDERS, 2}}) {
            const auto* list = d.ControlAs<QListView>(id);
            ASSERT_TRUE(list) << id;
            EXPECT_EQ(list->model()->rowCount(), count) << id;
            EXPECT_EQ(sktest::ListEntriesOffTheirRows(d, *list, grab), std::vector<std::string>{}) << id;
        }
        grab.save(QString::fromStdString(ScreenshotPath("browse_dialog.png")));
        ui::test::Click(d, ui::IDCANCEL);
    });
}

} // namespace
