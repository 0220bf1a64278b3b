/*
 * Checks how templates are identified, stored and turned into dialogs: id comparison, the
 * registry, the conversion of dialog units to pixels, and the outcome when a dialog cannot be
 * built. The registry outlives a single test, so entries added here are removed again. Layout
 * tests compute their expected pixels with the same conversion functions that the earlier test
 * checks against fixed numbers.
 */
#include "ui/dialog.h"
#include "ui/dialog_units.h"
#include "ui/templates.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceIdTest, NamesCompareWithoutCaseNumbersByValue)
{
    EXPECT_EQ(ui::ResourceId("Stworz"), ui::ResourceId("STWORZ"));
    EXPECT_EQ(ui::ResourceId(100), ui::ResourceId(100));
    // A number and a text with the same digits are different ids.
    EXPECT_FALSE(ui::ResourceId(100) == ui::ResourceId("100"));
    EXPECT_FALSE(ui::ResourceId("PODAJNAZWE") == ui::ResourceId("PODAJNAZW"));
    EXPECT_TRUE(ui::ResourceId().IsEmpty());
}

TEST(TemplateRegistryTest, FindsByNameOrNumberAndKeepsTheFirst)
{
    ui::DialogTemplate first{.name = "Rejestr", .cx = 10, .cy = 10, .caption = "pierwszy"};
    // The copy keeps the name, so it collides; its caption shows which of the two the registry
    // kept.
    ui::DialogTemplate second = first;
    second.caption = "drugi";
    ASSERT_TRUE(ui::RegisterDialogTemplate(first));
    EXPECT_FALSE(ui::RegisterDialogTemplate(second));
    ASSERT_NE(ui::FindDialogTemplate("REJESTR"), nullptr);
    EXPECT_EQ(ui::FindDialogTemplate("rejestr")->caption, "pierwszy");

    ui::DialogTemplate numbered{.name = 4711, .cx = 10, .cy = 10};
    ASSERT_TRUE(ui::RegisterDialogTemplate(numbered));
    EXPECT_NE(ui::FindDialogTemplate(4711), nullptr);
    EXPECT_EQ(ui::FindDialogTemplate(4712), nullptr);

    ui::UnregisterDialogTemplate("Rejestr");
    ui::UnregisterDialogTemplate(4711);
    EXPECT_EQ(ui::FindDialogTemplate("Rejestr"), nullptr);
}

TEST(DialogUnitsTest, ConvertFromTheFontsAverageWidthAndHeight)
{
    const ui::DialogBaseUnits units{6, 13};
    // x * 6 / 4 and y * 13 / 8, each rounded.
    EXPECT_EQ(ui::MapDialogRect(8, 16, 220, 128, units), QRect(12, 26, 330, 208));
    // The half rounds up; truncation would give 67.
    EXPECT_EQ(ui::DialogUnitsToPixelsX(45, units), 68); // 67.5
    EXPECT_EQ(ui::DialogUnitsToPixelsY(15, units), 24); // 24.375
    EXPECT_EQ(ui::DialogUnitsToPixelsY(1, units), 2);   // 1.625
}

TEST(DialogUnitsTest, HelvIsTheSansSerifAndUnitsFollowThePointSize)
{
    // The trailing space is deliberate input: the name must still select the sans serif hint.
    const QFont helv = ui::DialogFont("Helv ", 8);
    EXPECT_EQ(helv.pointSize(), 8);
    EXPECT_EQ(helv.styleHint(), QFont::SansSerif);
    const ui::DialogBaseUnits small = ui::BaseUnitsOf(helv);
    const ui::DialogBaseUnits large = ui::BaseUnitsOf(ui::DialogFont("Helv", 10));
    // Only bounds and relations are checked, since exact metrics depend on the installed fonts.
    EXPECT_GT(small.cx, 3);
    EXPECT_GT(small.cy, small.cx);
    EXPECT_GT(large.cy, small.cy);
}

TEST(DialogUnitsTest, ControlsAreLaidOutInTheDialogFontsUnits)
{
    // No font is given, so the expected units below come from "Helv" 8.
    const ui::DialogTemplate layout{
        .name = "UKLAD", .x = 10, .y = 20, .cx = 100, .cy = 50, .controls = {{7, "static", "Tekst", 5, 6, 40, 10, 0}}};
    ui::Dialog dialog(nullptr, layout);
    ASSERT_TRUE(dialog.IsValid());
    const ui::DialogBaseUnits units = ui::BaseUnitsOf(ui::DialogFont("Helv", 8));
    EXPECT_EQ(dialog.BaseUnits().cx, units.cx);
    EXPECT_EQ(dialog.BaseUnits().cy, units.cy);
    EXPECT_EQ(dialog.ClientArea()->size(), ui::MapDialogRect(0, 0, 100, 50, units).size());
    EXPECT_EQ(dialog.Control(7)->geometry(), ui::MapDialogRect(5, 6, 40, 10, units));
}

TEST(DialogTemplateTest, UnknownClassOrTemplateMakesNoUsableDialog)
{
    const ui::DialogTemplate broken{.cx = 50, .cy = 20, .controls = {{1, "NieMaTakiej", "", 0, 0, 5, 5, 0}}};
    ui::Dialog withBadClass(nullptr, broken);
    EXPECT_FALSE(withBadClass.IsValid());
    // An invalid dialog returns at once with IDCANCEL, so the result alone does not tell failure
    // from a user's cancel.
    EXPECT_EQ(withBadClass.Execute(), ui::IDCANCEL);

    ui::Dialog missing(nullptr, "BRAKUJACY");
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(ui::ExecDialog(new ui::Dialog(nullptr, "BRAKUJACY")), ui::IDCANCEL);
}

} // namespace
