/*
 * Wraps the application's style in a proxy that paints menu separators itself and adds a frame to
 * enabled scroll-bar handles, passing other drawing on to the base style. ApplyLook installs it
 * for the whole application.
 */
#include "platform/look.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace platform {

namespace {

const QColor kShadow(128, 128, 128);

// The platform's style, with an etched line for menu separators and an
// outlined scroll-bar handle.
class LookStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuItem) {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (item && item->menuItemType == QStyleOptionMenuItem::Separator) {
                painter->fillRect(option->rect, option->palette.window());
                const int y = option->rect.center().y();
                const int left = option->rect.left() + 2, right = option->rect.right() - 2;
                painter->setPen(kShadow);
                // The dark line has the white one right below it; in a rect 100 wide starting at 0
                // both run from 2 to 97.
                painter->drawLine(left, y, right, y);
                painter->setPen(Qt::white);
                painter->drawLine(left, y + 1, right, y + 1);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_ScrollBarSlider && (option->state & State_Enabled)) {
            painter->setPen(kShadow);
            painter->setBrush(Qt::NoBrush);
            // drawRect with a one-pixel pen reaches one pixel past the width and height, hence the
            // shrinking.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        }
    }
};

} // namespace

void ApplyLook(QApplication& app)
{
    // The application takes ownership of the style.
    app.setStyle(new LookStyle);
}

} // namespace platform
