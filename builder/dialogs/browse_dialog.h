#pragma once
// PRZEGLADAJ: moving through folders, choosing files by name or pattern,
// adding run files and choosing an archive to unpack.
#include "builder/resources/ids.h"
#include "ui/control_objects.h"
#include "ui/dialog.h"

namespace builder {

class TBrowseDialog : public ui::Dialog {
public:
    explicit TBrowseDialog(QWidget* parent);

    // Lists BrowsePath into the file and folder lists and static 205; false
    // (and nothing changed) when it cannot be listed.
    bool ListDirectory();
    // BrowsePath into the edit, selected whole.
    void ShowFileName();
    // The edit's text selected, the focus on it.
    void SelectNameText();

protected:
    void SetupWindow() override;

private:
    void OnFileNotify(int code);
    void OnFolderNotify(int code);
    void ApplyFilter();
    void AddNamedFile();
    void ChooseFile();
    bool AcceptTypedName();

    ui::ListBox filters_;
    ui::ListBox files_;
    ui::ListBox folders_;
    ui::Edit name_;
};

} // namespace builder
