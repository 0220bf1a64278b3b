#pragma once
// The Guzikbox button for forms made in a form designer and compiled by uic:
// a widget of its own (no dialog template needed) whose properties are the
// control's id, caption and style, and which signals its clicks.
#include "buttons/guzik_button.h"
#include "buttons/guzikbox.h"

#include <QObject>
#include <QString>

namespace guzikbox {

class GUZIKBOX_EXPORT FormButton : public GuzikButton {
    Q_OBJECT
    // The faces shown are those of this id (1 OK, 2 Anuluj, 998 Pomoc ...).
    Q_PROPERTY(int controlId READ ControlIdValue WRITE setControlId)
    // The window text: never drawn; a "&" gives a mnemonic.
    Q_PROPERTY(QString caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool defaultButton READ IsDefaultButton WRITE setDefaultButton)
    Q_PROPERTY(bool tabStop READ HasTabStop WRITE setTabStop)
    Q_PROPERTY(bool disabled READ IsDisabled WRITE setDisabled)
    Q_PROPERTY(bool group READ StartsGroup WRITE setGroup)

public:
    explicit FormButton(QWidget* parent = nullptr);

    // The setters carry Qt's names: uic calls them by the property's name.

    int ControlIdValue() const { return id_; }
    void setControlId(int id);
    QString Caption() const;
    void setCaption(const QString& caption);
    bool IsDefaultButton() const;
    void setDefaultButton(bool on);
    bool HasTabStop() const { return tabStop_; }
    void setTabStop(bool on);
    bool IsDisabled() const { return !isEnabled(); } // set by QWidget::setDisabled
    bool StartsGroup() const { return group_; }
    void setGroup(bool on) { group_ = on; }

    // The window style these properties make: WS_VISIBLE, WS_TABSTOP,
    // WS_DISABLED, WS_GROUP and the button type.
    std::uint32_t Style() const;

signals:
    void clicked();

protected:
    void NotifyParentClicked() override;

private:
    int id_ = 1;          // kept here: a dynamic property would be saved into forms
    bool tabStop_ = true; // kept apart from the focus policy, which a designer sets as it needs
    bool group_ = false;
};

// The default push button of forms: a FormButton that starts as the default.
class GUZIKBOX_EXPORT FormDefaultButton : public FormButton {
    Q_OBJECT

public:
    explicit FormDefaultButton(QWidget* parent = nullptr);
};

} // namespace guzikbox
