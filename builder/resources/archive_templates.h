#pragma once
// The dialog templates of the packer wait (STWORZ) and the name prompt (PODAJNAZWE).
namespace builder::resources {

// The text of the packer wait.
inline constexpr const char* kPackerWaitText = "Pakowarka pracuje, poczekaj chwilkę ...";

// Registers both templates once; later calls do nothing.
void RegisterArchiveTemplates();

} // namespace builder::resources
