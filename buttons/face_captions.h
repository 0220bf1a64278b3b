#pragma once
// What the library's faces and message-box pictures say, for screen readers:
// the caption painted on each face, and a Polish description where the
// caption alone does not say it.
#include "buttons/face_texts.h"
#include "ui/accessibility.h"

#include <cstdint>
#include <optional>

namespace guzikbox {

// The caption of the library's face of control id on a screen of face base
// 1000 (high resolution) or 2000; nothing for an id without faces of its own.
std::optional<ui::AccessibleText> LibraryFaceCaption(std::uint16_t id, int base);

// Registers the captions of the message-box pictures (1901 to 1904, 2901 to
// 2904) under the library's resource root; later calls do nothing.
void RegisterPictureCaptions();

} // namespace guzikbox
