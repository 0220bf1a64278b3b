/*
 * Builds the dialogs that the screen tests walk through and leaves a picture of each on disk.
 * EveryScreen registers the templates, makes the dialogs, shows them, lets Qt handle the pending
 * events and only then grabs them. The returned vector owns the dialogs, so a caller must keep it
 * while using their controls.
 */
#include "screens_fixture.h"

#include "builder/resources/archive_templates.h"
#include "builder/resources/install_template.h"
#include "builder/resources/templates.h"
#include "buttons/message_box.h"
#include "buttons/style_dialog.h"

#include <QApplication>
#include <QDir>

namespace sktest {

std::vector<std::string> BuilderTemplates()
{
    // "100" stays first: a test takes the front of EveryScreen's vector as the main window.
    return {"100", "OSakwator", "USUNURUCH", "PRZEGLADAJ", "KONFPAKOWARKI", "INSTALUJ", "PODAJNAZWE", "STWORZ"};
}

// A text long enough to make the box grow.
const char* const kLongText =
    "Tworzenie archiwum bardzo_dlugi_plik_ktorego_nazwa_nie_miesci_sie.sk3 nie powiodło się "
    "(nie dało się uruchomić pakowarki).\nTworzenie archiwum "
    "bardzo_dlugi_plik_ktorego_nazwa_nie_miesci_sie.sk2 nie powiodło się (pakowarka zakończyła "
    "pracę z kodem 2).\nSpakowane pliki nie zostaną skasowane.";

// Each screen as a picture beside the tests, to be looked at:
// screens/<name>@<scale>.png.
static void SaveGrabs(const std::vector<Screen>& screens)
{
    const QString folder = QStringLiteral(SK_BIN_DIR "/../screens");
    QDir().mkpath(folder);
    const QString scale = qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR") ? QStringLiteral("1")
                                                                         : qEnvironmentVariable("QT_SCALE_FACTOR");
    for (const Screen& screen : screens)
        screen.dialog->grab().save(folder + "/" + QString::fromStdString(screen.name) + "@" + scale + ".png", "PNG");
}

std::vector<Screen> EveryScreen()
{
    builder::resources::RegisterTemplates();
    builder::resources::RegisterArchiveTemplates();
    builder::resources::RegisterInstallTemplate();
    std::vector<Screen> screens;
    // The main window's template is looked up by number, the others by string.
    for (const std::string& name : BuilderTemplates()) {
        ui::ResourceId id = name == "100" ? ui::ResourceId(100) : ui::ResourceId(name);
        screens.push_back({name, std::make_unique<ui::Dialog>(nullptr, id)});
    }
    screens.push_back({"Guzikbox Style", std::make_unique<ui::Dialog>(nullptr, guzikbox::StyleDialogTemplate())});
    for (unsigned icon = 0; icon <= 4; ++icon)
        for (unsigned buttons = 0; buttons <= 5; ++buttons) {
            // The icon sits above the low four bits, which hold the buttons: icon 3 with buttons 0
            // gives 0x30, "box 48" in decimal, the one box with the long text.
            const unsigned type = icon << 4 | buttons;
            screens.push_back({"box " + std::to_string(type),
                               std::make_unique<guzikbox::MessageBoxDialog>(
                                   nullptr, type == 0x30 ? kLongText : "Czy skasować pliki ?", "Uwaga !", type)});
        }
    for (Screen& screen : screens)
        screen.dialog->ShowModeless();
    QApplication::processEvents();
    SaveGrabs(screens);
    return screens;
}

} // namespace sktest
