#include "platform/qt/look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOption>

// The menu bar's extension icon, looked up only when it is drawn, is the
// platform style's own, for either direction.
TEST(Look, TheMenuBarsExtensionIconIsThePlatformsOwn)
{
    auto* look = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(look, nullptr) << "the test main applies the programs' look";
    QMenuBar bar;
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
        for (QStyle::StandardPixmap icon :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon deferred = look->standardIcon(icon, &option, &bar);
            const QIcon own = look->baseStyle()->standardIcon(icon, &option, &bar);
            EXPECT_FALSE(deferred.isNull());
            EXPECT_EQ(deferred.availableSizes(), own.availableSizes());
            EXPECT_EQ(deferred.pixmap(16).toImage(), own.pixmap(16).toImage()) << icon << " " << direction;
        }
}
