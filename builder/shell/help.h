#pragma once
// The builder's help document and the topics that its commands open.
namespace builder {

// The document beside the programs (data/help/sakwator.html in the sources).
inline constexpr const char* kHelpFile = "sakwator.html";

// The configuration topic: the packers and their dialog first, then the
// installation into the desktop. The document holds it at the anchor "#3".
inline constexpr unsigned long kHelpConfiguration = 3;

// Every topic the builder opens; the document must hold an anchor for each.
inline constexpr unsigned long kHelpTopics[] = {kHelpConfiguration};

// Opens the document at its start; a missing one is reported.
void ShowHelpIndex();
// Opens the document at the topic numbered context; a missing one is reported.
void ShowHelpTopic(unsigned long context);

} // namespace builder
