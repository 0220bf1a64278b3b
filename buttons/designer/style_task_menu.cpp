#include "buttons/designer/style_task_menu.h"

#include "buttons/form_button.h"
#include "buttons/guzikbox_editor.h"
#include "ui/styles.h"

#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>

#include <QAction>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace guzikbox::designer {

namespace {

// The form's ids are numbers: the id field shows and takes them in decimal.
void IdToText(std::uint16_t id, char* buffer, std::uint16_t length)
{
    std::snprintf(buffer, length, "%u", id);
}

std::uint32_t TextToId(const char* text)
{
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

} // namespace

bool RunStyleDialog(FormButton* button, QString& caption, int& id, std::uint32_t& style)
{
    GUZIKBOX_CTLSTYLE control{};
    control.id = static_cast<std::uint16_t>(button->ControlIdValue());
    control.style = button->Style();
    std::snprintf(control.className, sizeof control.className, "Guzikbox");
    const QByteArray text = button->Caption().toUtf8();
    std::snprintf(control.text, sizeof control.text, "%s", text.constData());
    if (BUTTONSTYLE(button->window(), &control, TextToId, IdToText) != 1)
        return false;
    caption = QString::fromUtf8(control.text, static_cast<int>(strnlen(control.text, sizeof control.text)));
    id = control.id;
    style = control.style;
    return true;
}

StyleTaskMenu::StyleTaskMenu(FormButton* button, QObject* parent)
    : QObject(parent), button_(button), action_(new QAction(QStringLiteral("Styl…"), this))
{
    connect(action_, &QAction::triggered, this, &StyleTaskMenu::EditStyle);
}

QAction* StyleTaskMenu::preferredEditAction() const
{
    return action_;
}

QList<QAction*> StyleTaskMenu::taskActions() const
{
    return {action_};
}

// What the dialog returned goes in as property changes of the form, so that
// Designer can undo them.
void StyleTaskMenu::EditStyle()
{
    QString caption;
    int id = 0;
    std::uint32_t style = 0;
    if (!RunStyleDialog(button_, caption, id, style))
        return;
    const QList<std::pair<const char*, QVariant>> values = {
        {"caption", caption},
        {"controlId", id},
        {"defaultButton", (style & 0xF) == 1},
        {"tabStop", (style & ui::WS_TABSTOP) != 0},
        {"disabled", (style & ui::WS_DISABLED) != 0},
        {"group", (style & ui::WS_GROUP) != 0},
    };
    QDesignerFormWindowInterface* form = QDesignerFormWindowInterface::findFormWindow(button_);
    for (const auto& [name, value] : values) {
        if (form && form->cursor())
            form->cursor()->setWidgetProperty(button_, QString::fromLatin1(name), value);
        else
            button_->setProperty(name, value);
    }
}

StyleTaskMenuFactory::StyleTaskMenuFactory(QExtensionManager* parent) : QExtensionFactory(parent) {}

QObject* StyleTaskMenuFactory::createExtension(QObject* object, const QString& iid, QObject* parent) const
{
    if (iid != Q_TYPEID(QDesignerTaskMenuExtension))
        return nullptr;
    if (auto* button = qobject_cast<FormButton*>(object))
        return new StyleTaskMenu(button, parent);
    return nullptr;
}

} // namespace guzikbox::designer
