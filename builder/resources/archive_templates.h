#pragma once
// The dialog templates of the packer wait (STWORZ) and the name prompt (PODAJNAZWE).
namespace builder::resources {

// Registers both templates once; later calls do nothing.
void RegisterArchiveTemplates();

} // namespace builder::resources
