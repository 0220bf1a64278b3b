#pragma once
// USUNURUCH: a double click removes a run file from RunFiles.
#include "ui/control_objects.h"
#include "ui/dialog.h"

namespace builder {

class TRemoveRunFileDialog : public ui::Dialog {
public:
    explicit TRemoveRunFileDialog(QWidget* parent);

protected:
    // Ends at once with 1 when there is nothing to remove.
    void SetupWindow() override;

private:
    void RemoveSelected();

    ui::ListBox list_;
};

} // namespace builder
