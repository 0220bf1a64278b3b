#pragma once
// The archive name prompt: proposes "BezNazwy" or the first run file's name
// and confirms at most eight characters without extension into
// State().ArchiveName.
#include "builder/resources/ids.h"
#include "ui/control_objects.h"
#include "ui/dialog.h"

#include <string>
#include <string_view>

namespace builder {

class TArchiveNameDialog : public ui::Dialog {
public:
    explicit TArchiveNameDialog(QWidget* parent);

    void SetupWindow() override;
    void Ok() override;

    static constexpr int kNameBoxId = ID_ARCHIVE_NAME;

private:
    ui::ComboBox nameBox_;
};

// The name that a typed text gives: its first eight characters, cut at the first ".".
std::string ArchiveNameFromTyped(std::string_view typed);
// Why no archive set can carry this name, or "" when it can.
std::string ArchiveNameProblem(std::string_view name);

inline constexpr const char* kDefaultArchiveName = "BezNazwy";

} // namespace builder
