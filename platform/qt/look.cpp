#include "platform/qt/look.h"

#include <QApplication>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTranslator>

#include <functional>
#include <optional>

namespace platform {

namespace {

const QColor kShadow(128, 128, 128);

// An icon looked up when it is first drawn or measured: the menu bar asks
// for its extension button's icon when it is made, and shows it only when
// the menus do not fit.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> lookUp) : lookUp_(std::move(lookUp)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }

private:
    const QIcon& Icon()
    {
        if (!icon_)
            icon_ = lookUp_();
        return *icon_;
    }

    std::function<QIcon()> lookUp_;
    std::optional<QIcon> icon_;
};

// The platform's style, with an etched line for menu separators and an
// outlined scroll-bar handle; the menu bar's extension icon is looked up
// when it is shown.
class LookStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(icon, option, widget);
        // The platform's style picks the picture by the option's direction.
        QStyleOption direction;
        direction.direction = option ? option->direction : QGuiApplication::layoutDirection();
        const QPointer<QStyle> base(baseStyle());
        return QIcon(new DeferredIconEngine(
            [base, icon, direction] { return base ? base->standardIcon(icon, &direction, nullptr) : QIcon(); }));
    }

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
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        }
    }
};

} // namespace

void ApplyLook(QApplication& app)
{
    app.setStyle(new LookStyle);
    // Qt's own texts (the context menus of edits and scroll bars) in Polish.
    if (auto* qt = new QTranslator(&app); qt->load("qtbase_pl", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
}

} // namespace platform
