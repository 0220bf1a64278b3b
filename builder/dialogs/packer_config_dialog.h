#pragma once
// KONFPAKOWARKI: the program files of each packer, the built-in profiles back,
// and the whole profile table into the settings file.
#include "builder/resources/ids.h"
#include "ui/control_objects.h"
#include "ui/dialog.h"

namespace builder {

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
