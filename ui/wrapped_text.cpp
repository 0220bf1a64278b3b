/*
 * Measures and draws wrapped text through the same two steps: WithoutMarks strips the mnemonic
 * marks, then LayOut breaks the lines. Because both public functions share them, a measured height
 * fits the drawing as long as font, width and the mnemonic flag agree.
 */
#include "ui/wrapped_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace ui {

namespace {

// The text without its "&" marks, and where the mnemonic letter is (-1: none).
struct Shown {
    QString text;
    int mnemonicAt = -1;
};

// Line ends (CR LF, LF or CR) become the layout's line separator.
QString WithLineSeparators(QString text)
{
    // The pair goes first; otherwise CR LF would turn into two separators and add an empty line.
    text.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    text.replace(QChar('\n'), QChar(QChar::LineSeparator));
    text.replace(QChar('\r'), QChar(QChar::LineSeparator));
    return text;
}

// The mnemonic position counts in the stripped text: "A&&B&C" gives "A&BC" with position 3. Only
// the first marked letter is kept.
Shown WithoutMarks(const QString& original, bool mnemonic)
{
    const QString text = WithLineSeparators(original);
    if (!mnemonic)
        return {text, -1};
    Shown shown;
    for (int i = 0; i < text.size(); ++i) {
        // A "&" at the very end has no letter to mark and stays as text.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && shown.mnemonicAt < 0)
                shown.mnemonicAt = static_cast<int>(shown.text.size());
        }
        shown.text += text[i];
    }
    return shown;
}

// Lays the text out in lines of width pixels; returns the height.
int LayOut(QTextLayout& layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const int leading = QFontMetrics(layout.font()).leading();
    int height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the height is read, since it decides what the line holds.
        line.setLineWidth(width);
        height += leading;
        line.setPosition(QPointF(0, height));
        height += static_cast<int>(line.height());
    }
    layout.endLayout();
    return height;
}

} // namespace

int WrappedTextHeight(const QFont& font, int width, const QString& text, bool mnemonic)
{
    QTextLayout layout(WithoutMarks(text, mnemonic).text, font);
    return LayOut(layout, width);
}

void DrawWrappedText(QPainter& painter, const QRect& area, Qt::Alignment alignment, const QString& text, bool mnemonic)
{
    const Shown shown = WithoutMarks(text, mnemonic);
    QTextLayout layout(shown.text, painter.font());
    if (shown.mnemonicAt >= 0) {
        QTextLayout::FormatRange underline;
        underline.start = shown.mnemonicAt;
        underline.length = 1;
        underline.format.setFontUnderline(true);
        layout.setFormats({underline});
    }
    LayOut(layout, area.width());
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // In an area 100 wide, a line of 60 starts at 20 when centred and at 40 when
        // right-aligned.
        qreal x = 0;
        if (alignment & Qt::AlignHCenter)
            x = (area.width() - line.naturalTextWidth()) / 2;
        else if (alignment & Qt::AlignRight)
            x = area.width() - line.naturalTextWidth();
        // draw adds the line's own position, so the top of the area suffices for y.
        line.draw(&painter, QPointF(area.left() + x - line.x(), area.top()));
    }
}

} // namespace ui
