#include "buttons/designer/plugin.h"

#include "buttons/designer/style_task_menu.h"
#include "buttons/form_button.h"

#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QExtensionManager>

#include <QIcon>

namespace guzikbox::designer {

ButtonKind::ButtonKind(bool isDefault, QObject* parent) : QObject(parent), isDefault_(isDefault) {}

QString ButtonKind::name() const
{
    return isDefault_ ? QStringLiteral("guzikbox::FormDefaultButton") : QStringLiteral("guzikbox::FormButton");
}

QString ButtonKind::group() const
{
    return QStringLiteral("Guzikbox");
}

QString ButtonKind::toolTip() const
{
    return isDefault_ ? QStringLiteral("Default Push Button PL") : QStringLiteral("Push Button PL");
}

QString ButtonKind::whatsThis() const
{
    return toolTip();
}

QString ButtonKind::includeFile() const
{
    return QStringLiteral("buttons/form_button.h");
}

QIcon ButtonKind::icon() const
{
    return QIcon(QStringLiteral(":/guzikbox/bitmap/%1.png").arg(isDefault_ ? 101 : 102));
}

QWidget* ButtonKind::createWidget(QWidget* parent)
{
    return isDefault_ ? new FormDefaultButton(parent) : new FormButton(parent);
}

void ButtonKind::initialize(QDesignerFormEditorInterface* core)
{
    if (initialized_)
        return;
    initialized_ = true;
    // One factory for both kinds, in each Designer core.
    QExtensionManager* manager = core->extensionManager();
    if (manager && !manager->property("guzikboxStyleMenu").toBool()) {
        manager->setProperty("guzikboxStyleMenu", true);
        manager->registerExtensions(new StyleTaskMenuFactory(manager), Q_TYPEID(QDesignerTaskMenuExtension));
    }
}

QString ButtonKind::domXml() const
{
    // A new default button shows OK, a new push button Anuluj.
    return QStringLiteral(R"(<ui language="c++" displayname="%1">
 <widget class="%2" name="%3">
  <property name="controlId">
   <number>%4</number>
  </property>
  <property name="caption">
   <string>ButtonPL</string>
  </property>
 </widget>
</ui>
)")
        .arg(toolTip(), name(), isDefault_ ? QStringLiteral("guzikDefaultButton") : QStringLiteral("guzikButton"))
        .arg(isDefault_ ? 1 : 2);
}

ButtonCollection::ButtonCollection(QObject* parent) : QObject(parent)
{
    kinds_ << new ButtonKind(false, this) << new ButtonKind(true, this);
}

} // namespace guzikbox::designer
