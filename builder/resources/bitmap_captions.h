#pragma once
// What the builder's button faces and pictures say, for screen readers.
namespace builder::resources {

// Registers the captions of the builder's bitmaps with the dialog layer;
// later calls do nothing.
void RegisterBitmapCaptions();

} // namespace builder::resources
