#pragma once
// The texts a widget paints, word for word: the widget is rendered onto a
// device that keeps the text of each drawText and draws nothing.
#include <string>
#include <vector>

class QWidget;

namespace sktest {

// In the order the widget paints them.
std::vector<std::string> PaintedTexts(QWidget& widget);

} // namespace sktest
