#pragma once
// What a screen reader learns of the dialog controls through Qt's
// accessibility interface: each control's role, name and description.
//
// Roles: controls that answer the dialog manager as push buttons (BorBtn,
// Guzikbox) are PushButtons with the press action and the default-button
// state; a BorBtn picture is a Graphic; BorRadio and BorCheck are RadioButton
// and CheckBox; statics are StaticText (Graphic for an icon); BorShade is a
// Grouping (recessed frame), a Separator (line) or a Pane (panel). Qt's own
// controls (edit, list box, combo box, button) keep Qt's interfaces.
//
// Names, first found: the name that the template gives the control; for a
// picture, the caption that its module registered for the bitmap; for a
// list, edit, combo box or a static that shows a value, its label: a static
// ending in ":" to its left on the same line, else just above it (the static
// above such a label, at the same left edge, is the label's first line); a
// static's own text. A static named by its label gives its text as the Value.
#include <string>
#include <vector>

class QWidget;

namespace ui {

struct AccessibleText {
    std::string name;
    std::string description;
};

// The caption of bitmap number of the module whose pictures lie under root
// (":/" for the application, ":/guzikbox/" ...). The first registration stays.
void RegisterBitmapCaption(const std::string& root, int number, AccessibleText text);
// nullptr when none was registered.
const AccessibleText* FindBitmapCaption(const std::string& root, int number);

// Installs the interfaces of the controls above; later calls do nothing.
void InstallAccessibleControls();

// Gives a control the name and description it shows: its accessible name
// and description (empty parts are left as they are).
void SetAccessibleText(QWidget* control, const AccessibleText& text);

// Names the lists, edits, combo boxes and value statics among controls that
// have no name yet by their labels (above); a label lies at most maxGap
// pixels above the control it names.
void NameControlsByLabels(const std::vector<QWidget*>& controls, int maxGap);

// A window text without its mnemonic marks ("&Dodaj" is "Dodaj", "&&" is "&").
std::string WithoutMnemonic(const std::string& text);

} // namespace ui
