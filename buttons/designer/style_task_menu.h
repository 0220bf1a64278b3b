#pragma once
// "Styl…" in the task menu of a Guzikbox button on a form: the library's
// style dialog, whose answer goes back into the button's properties.
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionFactory>

class QAction;

namespace guzikbox {
class FormButton;
}

namespace guzikbox::designer {

class StyleTaskMenu : public QObject, public QDesignerTaskMenuExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)

public:
    StyleTaskMenu(FormButton* button, QObject* parent);
    QAction* preferredEditAction() const override;
    QList<QAction*> taskActions() const override;

private:
    void EditStyle();

    FormButton* button_;
    QAction* action_;
};

class StyleTaskMenuFactory : public QExtensionFactory {
    Q_OBJECT

public:
    explicit StyleTaskMenuFactory(QExtensionManager* parent);

protected:
    QObject* createExtension(QObject* object, const QString& iid, QObject* parent) const override;
};

// Runs the style dialog for the button: true after OK, with the caption, id
// and style it returned in the three out values.
bool RunStyleDialog(FormButton* button, QString& caption, int& id, std::uint32_t& style);

} // namespace guzikbox::designer
