#pragma once
// KONFPAKOWARKI: the program files of each packer, the built-in profiles back,
// and the whole profile table into the settings file.
#include "builder/resources/ids.h"
#include "ui/control_objects.h"
#include "ui/dialog.h"

namespace builder {

// The combo box's entries, row 1 to 3 of Profiles.
inline constexpr const char* kConfigPackerNames[] = {"ARJ", "ZIP", "RAR"};

class TPackerConfigDialog : public ui::Dialog {
public:
    explicit TPackerConfigDialog(QWidget* parent);

protected:
    void SetupWindow() override;
    // Stores the shown row's two program files, writes every profile, ends with 1.
    void Ok() override;

private:
    void SelectCheckedPacker();
    void ShowRow(int packerIndex);
    void ReloadEdits();
    void RestoreDefaults();
    int ShownRow() const;

    ui::ComboBox packer_;
    ui::Edit packerFile_;
    ui::Edit unpackerFile_;
};

} // namespace builder
