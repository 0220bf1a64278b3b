// What the front ends say when they cannot do what they were asked: each
// message word for word, through the run that shows it.
#include "zip_fixture.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace sktest {
namespace {

// Gives pkzip and pkunzip requests they must refuse and compares what they print with the full
// expected text. Where the command line itself is wrong or incomplete, the usage text follows the
// message, so both usages are kept here in full and must change together with the programs' own.
// The rows of a table run in order in the one folder app_, and later rows use files that earlier
// ones made, so they can't be freely reordered or removed.
const std::string kPkzipUsage = "Użycie: pkzip [przełączniki] archiwum [pliki | @lista]...\n"
                                "  -a  dodaj pliki (domyślnie)    -u  uaktualnij: nowe i nowsze pliki\n"
                                "  -f  odśwież tylko pliki, które już są w archiwum\n"
                                "  -e0 -es -ef -en -ex  bez kompresji, bardzo szybka, szybka, normalna, najlepsza\n"
                                "  -r  z podkatalogami            -p -P  zapisz ścieżki\n"
                                "  -J<hrs> -w<hs>  także pliki ukryte, systemowe i tylko do odczytu\n"
                                "  -xWZORZEC  -x@lista  pomiń pliki\n"
                                "  -cp437  nazwy z DOS-u w stronie kodowej 437 (domyślnie 852, polski DOS)\n"
                                "  --postep  wiersze postępu dla programu, który je pokazuje\n";
// Compared byte for byte as part of the output, so the column spacing and the final line end count
// as well.
const std::string kPkunzipUsage = "Użycie: pkunzip [przełączniki] archiwum [pliki]...\n"
                                  "  -e  rozpakuj do bieżącego katalogu (domyślnie)\n"
                                  "  -t  sprawdź archiwum         -v  pokaż zawartość\n"
                                  "  -d  odtwórz katalogi         -o  zastępuj pliki bez pytania\n"
                                  "  -J<hrs>  także pliki ukryte, systemowe i tylko do odczytu\n"
                                  "  -cp437   nazwy z DOS-u w stronie kodowej 437 (domyślnie 852, polski DOS)\n"
                                  "  --postep  wiersze postępu dla programu, który je pokazuje\n"
                                  "  --porownaj  porównaj pozycje z plikami na ich miejscu, nic nie zapisuj;\n"
                                  "              @lista wśród wzorców podaje pliki, które muszą się zgadzać\n";

using Case = FailingRun;

class FrontEndMessagesTest : public FrontEndTest {
protected:
    void Expect(const std::vector<Case>& cases) { ExpectFailingRuns(app_.path(), cases); }
};

void WriteNoZip(const fs::path& app)
{
    // The text starts with the letters PK, as ZIP records do, but its 9 bytes are fewer than the
    // 22 of the end record that a ZIP archive must have. Looking at the first two letters alone
    // would not be enough to refuse it.
    WriteFile(app / "zepsute.zip", "PK to nie");
}

TEST_F(FrontEndMessagesTest, PkzipNamesWhatItCannotPack)
{
    // Some rows depend on details. Opening a named pipe to read would wait for a writer, so
    // kolejka has to be refused by its type. petla points to the folder it lies in, so following
    // it with -r would never end. Without -P both save/wynik.dat and inny/wynik.dat become
    // wynik.dat, and the first is already announced when the second clashes with it.
    Expect({
        {"pkzip", "", {}, "pkzip: Nie podano nazwy archiwum.\n" + kPkzipUsage},
        {"pkzip", "-q x.zip prog.exe", {}, "pkzip: Nieznany przełącznik: -q\n" + kPkzipUsage},
        {"pkzip", "x.zip", {}, "pkzip: nie podano plików do spakowania\n" + kPkzipUsage},
        {"pkzip", "x.zip @brak.lst", {}, "pkzip: nie mogę odczytać listy plików brak.lst\n"},
        {"pkzip", "x.zip brak.txt", {}, "pkzip: nie znaleziono pliku brak.txt\nNic do spakowania.\n"},
        {"pkzip", "x.zip kolejka", [](const fs::path& app) { mkfifo((app / "kolejka").c_str(), 0600); },
         "pkzip: kolejka: plik specjalny, nie można go spakować\n"},
        {"pkzip", "-r y.zip petla", [](const fs::path& app) { fs::create_directory_symlink(".", app / "petla"); },
         "pkzip: petla: dowiązanie prowadzi do katalogu, w którym leży; pominięto\nNic do spakowania.\n"},
        {"pkzip", "-r y.zip save/wynik.dat inny/wynik.dat",
         [](const fs::path& app) { WriteFile(app / "inny" / "wynik.dat", "inny\n"); },
         "  Dodaję: wynik.dat\npkzip: dwa pliki o nazwie wynik.dat w jednym archiwum; użyj -P\n"},
        {"pkzip", "-u zepsute.zip prog.exe", WriteNoZip,
         "pkzip: zepsute.zip nie jest archiwum ZIP; nic nie zostało zmienione\n"},
    });
}

TEST_F(FrontEndMessagesTest, PkunzipNamesWhatItCannotUnpack)
{
    // The plik.txt rows form a chain: one makes a.zip, the next puts the user's file in the way,
    // and the last turns that file into a folder.
    Expect({
        {"pkunzip", "-e -t a.zip", {}, "pkunzip: Podaj tylko jedno z poleceń -e, -t, -v.\n" + kPkunzipUsage},
        {"pkunzip", "-e brak.zip", {}, "pkunzip: nie ma archiwum brak.zip\n"},
        {"pkunzip", "-e zepsute.zip", WriteNoZip, "pkunzip: zepsute.zip nie jest archiwum ZIP\n"},
        {"pkunzip", "-e a.zip nic.*",
         [](const fs::path& app) {
             // This archive also serves the two rows after it, which have no step to make one.
             WriteZip(app / "a.zip", {{"plik.txt", "x"}});
         },
         "pkunzip: żaden plik archiwum nie pasuje do podanych wzorców\n"},
        {"pkunzip", "-e a.zip", [](const fs::path& app) { WriteFile(app / "plik.txt", "mój"); },
         "pkunzip: plik.txt: plik już istnieje, pominięto (zastąpi go przełącznik -o)\n"},
        {"pkunzip", "-e -o a.zip",
         [](const fs::path& app) {
             // The file left by the row before must go first, or the folder could not be made
             // under its name. -o allows replacing files, and the row shows that it does not
             // extend to folders.
             fs::remove(app / "plik.txt");
             fs::create_directory(app / "plik.txt");
         },
         "pkunzip: plik.txt: w tym miejscu jest katalog\n"},
    });
    // Nothing of the user's was replaced.
    EXPECT_TRUE(fs::is_directory(app_ / "plik.txt"));
}

} // namespace
} // namespace sktest
