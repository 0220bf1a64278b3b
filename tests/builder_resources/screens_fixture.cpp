#include "screens_fixture.h"

#include "builder/resources/archive_templates.h"
#include "builder/resources/install_template.h"
#include "builder/resources/templates.h"
#include "buttons/message_box.h"

#include <QApplication>

namespace sktest {

std::vector<std::string> BuilderTemplates()
{
    return {"100", "OSakwator", "USUNURUCH", "PRZEGLADAJ", "KONFPAKOWARKI", "INSTALUJ", "PODAJNAZWE", "STWORZ"};
}

// A text long enough to make the box grow.
const char* const kLongText =
    "Tworzenie archiwum bardzo_dlugi_plik_ktorego_nazwa_nie_miesci_sie.sk3 nie powiodło się "
    "(nie dało się uruchomić pakowarki).\nTworzenie archiwum "
    "bardzo_dlugi_plik_ktorego_nazwa_nie_miesci_sie.sk2 nie powiodło się (pakowarka zakończyła "
    "pracę z kodem 2).\nSpakowane pliki nie zostaną skasowane.";

std::vector<Screen> EveryScreen()
{
    builder::resources::RegisterTemplates();
    builder::resources::RegisterArchiveTemplates();
    builder::resources::RegisterInstallTemplate();
    std::vector<Screen> screens;
    for (const std::string& name : BuilderTemplates()) {
        ui::ResourceId id = name == "100" ? ui::ResourceId(100) : ui::ResourceId(name);
        screens.push_back({name, std::make_unique<ui::Dialog>(nullptr, id)});
    }
    for (unsigned icon = 0; icon <= 4; ++icon)
        for (unsigned buttons = 0; buttons <= 5; ++buttons) {
            const unsigned type = icon << 4 | buttons;
            screens.push_back({"box " + std::to_string(type),
                               std::make_unique<guzikbox::MessageBoxDialog>(
                                   nullptr, type == 0x30 ? kLongText : "Czy skasować pliki ?", "Uwaga !", type)});
        }
    for (Screen& screen : screens)
        screen.dialog->ShowModeless();
    QApplication::processEvents();
    return screens;
}

} // namespace sktest
