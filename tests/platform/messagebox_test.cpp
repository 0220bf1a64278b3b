#include "platform/messagebox.h"

#include "support/message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace platform;

namespace {

// Presses the button with `text` on the box that opens next.
void PressOnNextBox(const QString& text, QStringList* seen)
{
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) {
            seen->append(b->text());
            if (b->text() == text)
                b->click();
        }
    });
}

TEST(MessageBox, PolishButtonsAndResults)
{
    struct Case {
        unsigned type;
        QString press;
        int result;
        QStringList buttons;
    } cases[] = {
        {MB_YESNOCANCEL | MB_ICONQUESTION, "&Nie", IDNO, {"&Tak", "&Nie", "Anuluj"}},
        {MB_YESNO | MB_ICONQUESTION, "&Tak", IDYES, {"&Tak", "&Nie"}},
        {MB_OK | MB_ICONEXCLAMATION, "OK", IDOK, {"OK"}},
        {MB_OKCANCEL, "Anuluj", IDCANCEL, {"OK", "Anuluj"}},
    };
    for (const Case& c : cases) {
        QStringList seen;
        PressOnNextBox(c.press, &seen);
        EXPECT_EQ(MessageBox("Czy?", "Odwijacz", c.type), c.result);
        seen.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(seen, expected);
    }
}

TEST(MessageBox, HookAnswersInsteadOfUser)
{
    sktest::MessageBoxRecorder boxes(&SetMessageBoxHook);
    boxes.answers = {IDNO};
    EXPECT_EQ(MessageBox("Zakończyć?", "Odwijacz", MB_YESNO), IDNO);
    EXPECT_EQ(boxes.shown, (std::vector<sktest::ShownBox>{{"Zakończyć?", "Odwijacz", MB_YESNO}}));
}

TEST(FatalIoError, TextAndExitCode)
{
    EXPECT_EQ(FatalIoErrorText(2, 0x1A2B, 0x3C), "Runtime error 002 at 1A2B:003C.");
    EXPECT_EXIT(
        {
            sktest::MessageBoxRecorder boxes(&SetMessageBoxHook);
            FatalIoError(103);
        },
        testing::ExitedWithCode(103), "");
}

} // namespace
