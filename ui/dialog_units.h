#pragma once
// Dialog units for the dialog layer: the platform's, under the names of ui.
#include "platform/qt/dialog_units.h"

namespace ui {

using platform::BaseUnitsOf;
using platform::DialogBaseUnits;
using platform::DialogFont;
using platform::DialogUnitsToPixelsX;
using platform::DialogUnitsToPixelsY;
using platform::MapDialogRect;

} // namespace ui
