#pragma once
// The dialog templates of the packer wait (STWORZ) and the name prompt (PODAJNAZWE).
namespace builder::resources {

// The text of the packer wait.
inline constexpr const char* kPackerWaitText = "Pakowarka pracuje, poczekaj chwilkę ...";

// The packer wait's controls: its text, and below it the bar with the file
// at hand and the time, and the button that stops the work.
inline constexpr int kWaitTextId = 103;
inline constexpr int kWaitStopId = 104;
inline constexpr int kWaitBarId = 105;
inline constexpr int kWaitFileId = 106;
inline constexpr int kWaitTimeId = 107;
inline constexpr const char* kWaitStopCaption = "&Przerwij";

// Registers both templates once; later calls do nothing.
void RegisterArchiveTemplates();

} // namespace builder::resources
