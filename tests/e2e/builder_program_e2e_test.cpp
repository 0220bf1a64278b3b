// The program sakwator as the desktop starts it: a process of its own, given
// the folder to work in. A library preloaded into it acts as its user.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(BuilderProgram, ShowsItsWindowWithItsMenusAndEndsThroughKoniec)
{
    sktest::TempDir app;
    sktest::TempDir notes;
    sktest::WriteFile(app / "prog.exe", "MZ");
    const fs::path settings = fs::path(std::getenv("XDG_CONFIG_HOME")) / "Sakwator.ini";
    fs::remove(settings);

    QProcess sakwator;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", SK_MENU_CHOOSER);
    env.insert("SK_MENU_REPORT", QString::fromStdString((notes / "menu.txt").string()));
    env.insert("SK_MENU_ENTRY", QString::fromUtf8("&Koniec\tAlt+F4"));
    sakwator.setProcessEnvironment(env);
    sakwator.setProcessChannelMode(QProcess::ForwardedChannels);
    // Opened on a file, as the desktop opens set files: it works in the file's folder.
    sakwator.setWorkingDirectory(QString::fromStdString(notes.str()));
    sakwator.start(SK_BIN_DIR "/sakwator", {QString::fromStdString((app / "prog.exe").string())});
    ASSERT_TRUE(sakwator.waitForFinished(60000));
    EXPECT_EQ(sakwator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sakwator.exitCode(), 0);

    // Its window came up with the title and the menus of its template.
    EXPECT_EQ(sktest::ReadFile(notes / "menu.txt"),
              "Sakwator\n" + app.str() +
                  "\n"
                  "Pliki &uruchamiane\n  &Dodaj\n  &Usuń\n  \n"
                  "&Pakowarka\n  &ARJ\n  &ZIP\n  &RAR\n"
                  "&Konfiguracja\n  &Pakowarki\n  &Zainstaluj się\n  Zapamiętuj &ikonę\n  &Utwórz archiwum\n"
                  "  &Koniec\tAlt+F4\n"
                  "Pomo&c\n  &Tematy pomocy\n  \n  &O Sakwator...\n");
    // Closed through its menu, it wrote its one setting.
    EXPECT_EQ(sktest::ReadFile(settings), "[Ustawienia]\nZapisujIkone=1\n");
}
