#pragma once
// Text of static controls, broken into lines at blanks, and inside a word
// only where the word is longer than a line, so that every letter shows.
// "&" marks the next letter as the mnemonic ("&&" is one "&").
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace ui {

// The height the text takes in lines of width pixels.
int WrappedTextHeight(const QFont& font, int width, const QString& text, bool mnemonic = true);

// Draws the text from the top of area, aligned left, centred or right
// (Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight), the mnemonic underlined.
void DrawWrappedText(QPainter& painter, const QRect& area, Qt::Alignment alignment, const QString& text,
                     bool mnemonic = true);

} // namespace ui
