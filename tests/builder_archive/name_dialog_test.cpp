/*
 * Checks how typed text becomes an archive name, which names are refused, and how the prompt for
 * the name applies both rules. The dialog tests queue an action, open the prompt and let the
 * action type, press keys or click while it is open. The dialog's result, the global State() and
 * the recorded message boxes then show what happened. That state is shared, so the fixture resets
 * it before each of its tests.
 */
#include "builder/archive/name_dialog.h"

#include "builder/shell/state.h"
#include "buttons/message_box_hook.h"
#include "support/message_boxes.h"
#include "support/temp_dir.h"
#include "support/dialog_driver.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTextLayout>

#include <filesystem>

using namespace builder;

namespace {

TEST(ArchiveNameRules, TypedTextBecomesAStem)
{
    // The cut counts characters, not bytes: żółtość1234 has 11 and keeps 8, though those 8 take 13
    // bytes in UTF-8. A dot goes together with what follows it, so .ukryty leaves an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"verylongname", "verylong"}, {"Archiwum.sk3", "Archiwum"},
        {"my.archive", "my"},         {"prog", "prog"},
        {"żółtość1234", "żółtość1"},  {".ukryty", ""},
    };
    for (auto [typed, name] : cases)
        EXPECT_EQ(ArchiveNameFromTyped(typed), name) << typed;
    for (const char* bad : {"", "a b", "a/b", "a\\b", "a:b", "a*", "a?", "-r"})
        EXPECT_NE(ArchiveNameProblem(bad), "") << bad;
    // An empty answer means the name is accepted. Gra-2 shows that a dash inside a name is fine,
    // unlike the leading one in -r.
    for (const char* good : {"BezNazwy", "prog", "Gra-2", "żółw"})
        EXPECT_EQ(ArchiveNameProblem(good), "") << good;
}

class NameDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        State() = BuilderState{};
        // No test proposes or types this name, so an untouched State() can be told from an
        // overwritten one.
        State().ArchiveName = "STARA";
        ui::test::SetUnansweredDialogResult(std::nullopt);
    }
    void TearDown() override { ui::test::ClearDialogActions(); }
    int Run(ui::test::DialogAction action)
    {
        // The action runs while ExecDialog has the prompt open, so it must be queued first. The
        // number returned is the dialog's result: 1 after OK, 2 after Cancel.
        ui::test::OnNextDialog(std::move(action));
        return ui::ExecDialog(new TArchiveNameDialog(nullptr));
    }
    static ui::ComboBox Box(ui::Dialog& d) { return ui::ComboBox(&d, TArchiveNameDialog::kNameBoxId); }

    std::vector<std::string> messages;
    // Declared after messages, so it is destroyed before the vector its callback writes to.
    sktest::MessageBoxRecorder boxes_{&guzikbox::SetMessageBoxHook, [this](const sktest::ShownBox& box) {
                                          messages.push_back(box.caption + ": " + box.text);
                                          return 1;
                                      }};
};

TEST_F(NameDialogTest, ProposesBezNazwyWithoutRunFiles)
{
    EXPECT_EQ(Run([](ui::Dialog& d) {
                  EXPECT_EQ(d.windowTitle().toStdString(), "Tworzenie archiwum...");
                  EXPECT_EQ(Box(d).GetText(), "BezNazwy");
                  EXPECT_EQ(Box(d).GetCount(), 0);
                  ui::test::Click(d, ui::IDOK);
              }),
              1);
    EXPECT_EQ(State().ArchiveName, "BezNazwy");
}

TEST_F(NameDialogTest, OffersRunFileNamesAndProposesTheFirst)
{
    State().RunFiles.Insert("/app/setup.exe");
    State().RunFiles.Insert("/app/prog.exe");
    State().RunFiles.Insert("/app/bin/prog.com");
    EXPECT_EQ(Run([](ui::Dialog& d) {
                  ui::ComboBox box = Box(d);
                  ASSERT_EQ(box.GetCount(), 3);
                  EXPECT_EQ(box.GetString(0), "prog");
                  EXPECT_EQ(box.GetString(1), "prog");
                  EXPECT_EQ(box.GetString(2), "setup");
                  EXPECT_EQ(box.GetText(), "prog");
                  ui::test::SaveGrab(&d, (sktest::TestRoot() / "name_prompt.png").string());
                  ui::test::PressKey(d, Qt::Key_Return);
              }),
              1);
    EXPECT_EQ(State().ArchiveName, "prog");
    if (const char* keep = std::getenv("SK_SCREENSHOTS"))
        std::filesystem::copy_file(sktest::TestRoot() / "name_prompt.png", std::string(keep) + "/name_prompt.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST_F(NameDialogTest, TypedNameIsCutAndItsExtensionRemoved)
{
    for (auto [typed, name] : {std::pair{"verylongname", "verylong"}, {"Archiwum.sk3", "Archiwum"}}) {
        // Before C++20 a lambda cannot capture a structured binding by name, hence the copy made
        // in the capture.
        EXPECT_EQ(Run([typed = typed](ui::Dialog& d) {
                      ui::test::TypeText(d, TArchiveNameDialog::kNameBoxId, typed);
                      ui::test::Click(d, ui::IDOK);
                  }),
                  1);
        EXPECT_EQ(State().ArchiveName, name);
    }
}

// Each way out must give 2 and leave State().ArchiveName alone, so the loop can go on without
// resetting it.
TEST_F(NameDialogTest, CancelEscAndCloseKeepTheOldName)
{
    const std::vector<ui::test::DialogAction> ways = {
        [](ui::Dialog& d) { ui::test::Click(d, ui::IDCANCEL); },
        [](ui::Dialog& d) { ui::test::PressKey(d, Qt::Key_Escape); },
        [](ui::Dialog& d) { ui::test::CloseWindow(&d); },
    };
    for (const auto& way : ways) {
        EXPECT_EQ(Run(way), 2);
        EXPECT_EQ(State().ArchiveName, "STARA");
    }
}

TEST_F(NameDialogTest, RefusedNameKeepsThePromptOpen)
{
    // The no-break spaces are part of the expected text: they hold the forbidden characters
    // together when a message box wraps the line.
    const std::string kRules = "Błąd: Nazwa archiwum nie może zawierać odstępów ani znaków "
                               "/\u00A0\\\u00A0:\u00A0*\u00A0? i nie może zaczynać się od znaku -.";
    const struct {
        std::string typed, message;
    } refused[] = {{"", "Błąd: Podaj nazwę archiwum."}, {"moje gry", kRules}, {"-gry", kRules}, {"a/b", kRules}};
    std::vector<std::string> expected;
    bool openAfterRefusals = true;
    EXPECT_EQ(Run([&](ui::Dialog& d) {
                  for (const auto& r : refused) {
                      Box(d).SetText(r.typed);
                      ui::test::Click(d, ui::IDOK);
                      // One early end at any refusal leaves this false for good, so a single check
                      // after the dialog covers all four.
                      openAfterRefusals = openAfterRefusals && !d.HasEnded();
                      expected.push_back(r.message);
                  }
                  ui::test::TypeText(d, TArchiveNameDialog::kNameBoxId, "gry");
                  ui::test::Click(d, ui::IDOK);
              }),
              1);
    EXPECT_TRUE(openAfterRefusals);
    // Comparing whole lists proves one box per refusal, in order, and none for the accepted gry.
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(State().ArchiveName, "gry");
}

TEST_F(NameDialogTest, ButtonsLieInsideThePromptWithAMargin)
{
    Run([](ui::Dialog& d) {
        // geometry() is relative to the button's parent, so the client rectangle starts at 0,0 as
        // well. It is then shrunk by 2 pixels a side: a button at x = 2 passes, one at x = 1
        // fails.
        const QRect client(QPoint(0, 0), d.ClientArea()->size());
        for (int id : {ui::IDOK, ui::IDCANCEL}) {
            const QRect button = d.Control(id)->geometry();
            EXPECT_TRUE(client.adjusted(2, 2, -2, -2).contains(button)) << id;
        }
        ui::test::SaveGrab(&d, SK_BIN_DIR "/../name-prompt.png");
        ui::test::Click(d, ui::IDCANCEL);
    });
}

TEST(ArchiveNameRules, TheRefusalKeepsItsForbiddenCharactersOnOneLine)
{
    // Laid out as narrow as a message box's text: the characters from "/" to
    // "?" stand on one line.
    const QString text = QString::fromStdString(ArchiveNameProblem("a b"));
    QTextLayout layout(text, QFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // A line starting with "znaków" has room for four of the five characters but not for the
    // question mark. With ordinary spaces it could break inside the group.
    const int width = QFontMetrics(QFont()).horizontalAdvance("znaków / \\ : *");
    layout.beginLayout();
    // The width must be set before the next createLine(), since it decides how much text this line
    // takes. An invalid line means the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    const int slash = static_cast<int>(text.indexOf('/'));
    const int question = static_cast<int>(text.indexOf('?'));
    ASSERT_GE(slash, 0);
    EXPECT_EQ(layout.lineForTextPosition(slash).lineNumber(), layout.lineForTextPosition(question).lineNumber());
}

} // namespace
