#include "platform/qt/messagebox.h"

#include "support/message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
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

// Answers the box that opens next by a key, as a user would, to the
// widget that has the focus; records its buttons.
void KeyOnNextBox(int key, QStringList* seen)
{
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            seen->append(b->text());
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    });
}

TEST(MessageBox, EveryTypeShowsItsButtonsAndEnterAndEscGiveTheDefaultAndTheWayOut)
{
    struct Case {
        unsigned type;
        QStringList buttons;
        int enter, escape;
    } cases[] = {
        {MB_OK, {"OK"}, IDOK, IDOK},
        {MB_OKCANCEL, {"OK", "Anuluj"}, IDOK, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {"&Przerwij", "P&onów", "&Ignoruj"}, IDABORT, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {"&Przerwij", "P&onów", "&Ignoruj"}, IDRETRY, IDABORT},
        {MB_YESNOCANCEL, {"&Tak", "&Nie", "Anuluj"}, IDYES, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {"&Tak", "&Nie", "Anuluj"}, IDCANCEL, IDCANCEL},
        {MB_YESNO, {"&Tak", "&Nie"}, IDYES, IDNO},
        // The quit question and "Czy mimo to skasować": Enter must not answer Tak.
        {MB_YESNO | MB_DEFBUTTON2, {"&Tak", "&Nie"}, IDNO, IDNO},
        {MB_RETRYCANCEL, {"P&onów", "Anuluj"}, IDRETRY, IDCANCEL},
    };
    for (const Case& c : cases) {
        for (const auto& [key, expected] :
             {std::pair{int(Qt::Key_Return), c.enter}, std::pair{int(Qt::Key_Escape), c.escape}}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " key " << key);
            QStringList seen;
            KeyOnNextBox(key, &seen);
            EXPECT_EQ(MessageBox("Czy?", "Odwijacz", c.type), expected);
            // In the order the style lays them out.
            QStringList buttons = c.buttons;
            seen.sort();
            buttons.sort();
            EXPECT_EQ(seen, buttons);
        }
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
