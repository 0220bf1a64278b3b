#pragma once
// The builder's main window: the two lists of the packed directory, the
// run-file menu, the packer choice and the help and About commands.
#include "builder/archive/archive_work.h"
#include "builder/resources/ids.h"
#include "ui/control_objects.h"
#include "ui/dialog.h"

namespace builder {

class TArchiverWindow : public ui::DialogWindow, private ArchiveHost {
public:
    explicit TArchiverWindow(QWidget* parent = nullptr);

    // The current directory into the left list (the right one emptied), as
    // PackedDir; then the run-file menu and the packer check mark.
    void RefreshLists() override;
    // RunFiles behind the separator of the first popup, a terminal program
    // with a check mark.
    void RebuildRunFileMenu() override;

protected:
    void SetupWindow() override;
    bool CanClose() override;
    void DefCommandProc(int id) override;

private:
    void OnListNotify(ui::ListBox& source, ui::ListBox& dest, int& remembered, int code);
    void MoveOne(ui::ListBox& source, ui::ListBox& dest);
    void MoveAll(ui::ListBox& source, ui::ListBox& dest);
    void CheckPacker(int command);
    void AddRunFiles();
    void RemoveRunFiles();
    // The chosen run-file item: its mark "terminal program" turned over.
    void ToggleTerminalProgram();
    void ToggleSaveIcon();
    void ConfigurePackers();
    void ShowAbout();

    // What creating and opening an archive ask of the window.
    bool PromptArchiveName() override;
    set::PackerRun RunPacker() override;
    set::PackerRun RunPackerIn(const std::string& directory) override;
    platform::Instance StartBeside(const std::string& program, const std::string& params,
                                   const std::string& directory) override;
    void ShowWork(const std::string& text, const platform::CountedWork& work) override;
    int Ask(const std::string& text, const std::string& caption, unsigned type) override;
    bool Browse() override;
    std::vector<ListEntry> NonUpdatedEntries() const override;
    std::vector<ListEntry> UpdatedEntries() const override;
    void AddProgramIcon(const std::string& path) override;

    ui::ListBox NonUpdatedList;
    ui::ListBox UpdatedList;
    int updatedIndex_ = -1;    // selected in UpdatedList at its last notification
    int nonUpdatedIndex_ = -1; // the same for NonUpdatedList
};

} // namespace builder
