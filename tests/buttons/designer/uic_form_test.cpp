// A form made with the two kinds of button, compiled by uic, shown offscreen.
#include "ui_form.h"
#include "support/dialog_driver.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(UicForm, ShowsBothButtonsAndTheirClicks)
{
    QWidget form;
    Ui::GuzikForm ui;
    ui.setupUi(&form);
    form.show();
    ASSERT_TRUE(ui::test::WaitUntil([&] { return form.isVisible(); }));

    EXPECT_TRUE(ui.ok->IsDefaultButton());
    EXPECT_FALSE(ui.cancel->IsDefaultButton());
    EXPECT_EQ(ui.cancel->Caption(), "&Anuluj");
    // The form gives other sizes; each button is its face's size plus the border.
    EXPECT_EQ(ui.ok->geometry(), QRect(10, 10, 65, 41));
    EXPECT_EQ(ui.cancel->geometry(), QRect(100, 10, 65, 41));
    const QImage shown = ui.cancel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage anuluj = QImage(":/guzikbox/bitmap/1002.png").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(1, 1, 63, 39), anuluj);
    ui::test::SaveGrab(&form, SK_BIN_DIR "/../uic-form.png");

    int clicks = 0;
    QObject::connect(ui.cancel, &guzikbox::FormButton::clicked, [&] { ++clicks; });
    ui::test::Click(ui.cancel);
    EXPECT_EQ(clicks, 1);
}
