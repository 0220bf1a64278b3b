// What a screen reader learns of every screen through Qt's accessibility
// interface: each control's role and name, the dialogs' names and
// descriptions, and the press action of the bitmap buttons.
#include "screens_fixture.h"

#include "buttons/message_box.h"
#include "ui/bwcc.h"
#include "ui/standard_controls.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>

#include <map>
#include <string>

namespace {

using sktest::EveryScreen;
using sktest::Screen;

QAccessibleInterface* Interface(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

std::string Text(QWidget* widget, QAccessible::Text kind)
{
    QAccessibleInterface* iface = Interface(widget);
    return iface ? iface->text(kind).toStdString() : std::string("(no interface)");
}

// The role a control of each kind must have.
QAccessible::Role ExpectedRole(QWidget* control)
{
    if (auto* shade = dynamic_cast<ui::BorShade*>(control)) {
        const ui::Style kind = shade->Kind();
        if (kind == ui::BSS_GROUP)
            return QAccessible::Grouping;
        return kind >= ui::BSS_HDIP && kind <= ui::BSS_VBUMP ? QAccessible::Separator : QAccessible::Pane;
    }
    if (auto* picture = dynamic_cast<ui::BorButton*>(control))
        return picture->IsBitmapStatic() ? QAccessible::Graphic : QAccessible::PushButton;
    if (auto* check = dynamic_cast<ui::BorCheckButton*>(control))
        return check->IsRadio() ? QAccessible::RadioButton : QAccessible::CheckBox;
    if (dynamic_cast<ui::StaticControl*>(control))
        return (ui::ControlStyle(control) & ui::SS_TYPEMASK) == ui::SS_ICON ? QAccessible::Graphic
                                                                            : QAccessible::StaticText;
    if (qobject_cast<QListView*>(control))
        return QAccessible::List;
    if (qobject_cast<QLineEdit*>(control))
        return QAccessible::EditableText;
    if (qobject_cast<QComboBox*>(control))
        return QAccessible::ComboBox;
    if (qobject_cast<QProgressBar*>(control))
        return QAccessible::ProgressBar;
    return QAccessible::PushButton; // Guzikbox and the plain push button
}

TEST(AccessibleNames, EveryControlHasItsRoleAndAName)
{
    for (Screen& screen : EveryScreen())
        for (QWidget* control : screen.dialog->Controls()) {
            QAccessibleInterface* iface = Interface(control);
            ASSERT_NE(iface, nullptr) << screen.name << ": control " << ui::ControlId(control);
            EXPECT_EQ(iface->role(), ExpectedRole(control)) << screen.name << ": control " << ui::ControlId(control);
            if (dynamic_cast<ui::BorShade*>(control))
                continue; // frames and panels say nothing
            EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty())
                << screen.name << ": control " << ui::ControlId(control) << " has no name";
        }
}

TEST(AccessibleNames, ControlsAreNamedByCaptionPictureOrLabel)
{
    struct Case {
        std::string screen;
        int id;
        std::string name;
    };
    const Case cases[] = {
        // the library's faces, by their Polish captions
        {"PRZEGLADAJ", 1, "OK"},
        {"PRZEGLADAJ", 2, "Anuluj"},
        {"KONFPAKOWARKI", 998, "Pomoc"},
        {"OSakwator", 1, "OK"}, // window text "&Ok"
        {"box 35", 6, "Tak"},
        {"box 35", 7, "Nie"},
        {"box 35", 2, "Anuluj"},
        {"box 18", 3, "Abort"},
        {"box 18", 5, "Ignore"},
        {"box 36", 902, "Pytanie"},
        {"box 48", 903, "Uwaga"},
        // the builder's own faces, from its table of captions
        {"100", 309, "Przeglądaj"},
        {"100", 310, "Utwórz"},
        {"100", 304, "Przenieś w prawo"},
        {"100", 307, "Przenieś wszystko w lewo"},
        {"PRZEGLADAJ", 208, "Dodaj"},
        {"PRZEGLADAJ", 5101, "Sakwator"},
        // lists, edits, combo boxes and value fields by their labels
        {"100", 303, "Pliki nie uaktualniane:"},
        {"100", 302, "Pliki uaktualniane:"},
        {"100", 308, "Pakowany katalog:"},
        {"PRZEGLADAJ", 203, "Katalog, pliki:"},
        {"PRZEGLADAJ", 205, "Twój wybór:"},
        {"KONFPAKOWARKI", 105, "Pakowarka:"},
        {"KONFPAKOWARKI", 103, "Plik pakowarki:"},
        {"KONFPAKOWARKI", 104, "Plik rozpakowarki:"},
        {"PODAJNAZWE", 101, "Podaj nazwę archiwum:"}, // a label of two lines
        // names the templates give where no label says it
        {"PRZEGLADAJ", 201, "Pliki"},
        {"PRZEGLADAJ", 202, "Katalogi"},
        {"PRZEGLADAJ", 204, "Rodzaj plików"},
        {"USUNURUCH", 401, "Pliki uruchamiane"},
        {"INSTALUJ", 101, "Katalog programów"},
        // Qt's own button, by its text
        {"KONFPAKOWARKI", 102, "Domyślne"},
    };
    std::map<std::string, ui::Dialog*> byName;
    std::vector<Screen> screens = EveryScreen();
    for (Screen& screen : screens)
        byName[screen.name] = screen.dialog.get();
    for (const Case& c : cases) {
        ASSERT_TRUE(byName.count(c.screen)) << c.screen;
        QWidget* control = byName[c.screen]->Control(c.id);
        ASSERT_NE(control, nullptr) << c.screen << ": " << c.id;
        EXPECT_EQ(Text(control, QAccessible::Name), c.name) << c.screen << ": control " << c.id;
    }
    // What the builder's lists and buttons are for, where the name alone does not say it.
    EXPECT_EQ(Text(byName["100"]->Control(303), QAccessible::Description),
              "Pliki i katalogi, których program nie zmienia");
    EXPECT_EQ(Text(byName["100"]->Control(310), QAccessible::Description), "Tworzy archiwum");
    EXPECT_EQ(Text(byName["box 18"]->Control(3), QAccessible::Description), "Przerwij");
    EXPECT_EQ(Text(byName["box 35"]->Control(6), QAccessible::Accelerator), "Alt+T");
}

TEST(AccessibleNames, DialogsAreNamedByTheirCaptionAndDescribed)
{
    for (Screen& screen : EveryScreen()) {
        QAccessibleInterface* iface = Interface(screen.dialog.get());
        ASSERT_NE(iface, nullptr) << screen.name;
        EXPECT_EQ(iface->text(QAccessible::Name), screen.dialog->windowTitle()) << screen.name;
        if (screen.name.rfind("box ", 0) != 0 && screen.name != "STWORZ" && screen.name != "USUNURUCH") {
            EXPECT_FALSE(iface->text(QAccessible::Description).isEmpty()) << screen.name;
        }
    }
}

// A value field says what it shows now, under its label's name.
TEST(AccessibleNames, TheShownDirectoryIsTheValueOfItsField)
{
    std::vector<Screen> screens = EveryScreen();
    ui::Dialog& main = *screens.front().dialog;
    const std::string path = "/home/ala/programy/bardzo_dlugi_katalog_z_programem_do_spakowania";
    main.SetDlgItemText(308, path);
    EXPECT_EQ(Text(main.Control(308), QAccessible::Name), "Pakowany katalog:");
    EXPECT_EQ(Text(main.Control(308), QAccessible::Value), path); // whole, though the field elides it
}

// A screen reader presses a bitmap button as Enter would: the box ends with
// its id. The default button says so.
TEST(AccessibleNames, ABitmapButtonIsPressedThroughItsAction)
{
    guzikbox::MessageBoxDialog box(nullptr, "Czy skasować pliki ?", "Uwaga !", 0x24);
    box.ShowModeless();
    QAccessibleInterface* yes = Interface(box.Control(6));
    QAccessibleInterface* no = Interface(box.Control(7));
    ASSERT_TRUE(yes && no);
    EXPECT_TRUE(yes->state().defaultButton);
    EXPECT_FALSE(no->state().defaultButton);
    QAccessibleActionInterface* action = no->actionInterface();
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(box.HasEnded());
    EXPECT_EQ(box.Result(), 7);
}

} // namespace
