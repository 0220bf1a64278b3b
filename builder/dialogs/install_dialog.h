#pragma once
// INSTALUJ: registers the system's file types with the desktop for the
// programs in the directory that the user types.
#include "ui/control_objects.h"
#include "ui/dialog.h"

namespace builder {

enum InstallControl : int {
    ID_INSTALL_DIRECTORY = 101,
};

inline constexpr const char* kNoDirectoryText = "Ten katalog nie istnieje !";
inline constexpr const char* kNoBuilderText = "W tym katalogu nie ma pliku sakwator";
inline constexpr const char* kNoRunnerText = "W tym katalogu nie ma pliku odwijacz";
inline constexpr const char* kRegistrationFailedText = "Nie udało się zarejestrować typów plików Sakwator.";

class TInstallDialog : public ui::Dialog {
public:
    explicit TInstallDialog(QWidget* parent);

protected:
    void SetupWindow() override;
    // Checks the typed directory and installs; the dialog stays open on a failed check.
    void Ok() override;

private:
    bool EnterTypedDirectory(const std::string& dir);
    std::string WriteScript(const std::string& here, const std::string& typed);
    void Register(const std::string& here, const std::string& scriptFolder);
    void Refuse(const char* text);

    ui::Edit directory_;
};

} // namespace builder
