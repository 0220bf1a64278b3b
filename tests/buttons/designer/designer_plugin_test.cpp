// The Designer plugin as Qt Designer loads it: two kinds of button, their XML,
// widgets that show the real faces, and "Styl…" in their task menu.
#include "buttons/form_button.h"
#include "ui/dialog.h"
#include "support/dialog_driver.h"

#include <gtest/gtest.h>

#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <QAction>
#include <QImage>
#include <QPluginLoader>
#include <QXmlStreamReader>

#include <map>
#include <memory>

namespace {

// A Designer core of our own, with an extension manager.
class Core : public QDesignerFormEditorInterface {
public:
    // Members are built before this body runs, so the manager exists when its address is handed
    // over. Without it, extensionManager() would give null and the task menu test could find no
    // extension.
    Core() { setExtensionManager(&manager_); }

private:
    QExtensionManager manager_;
};

// Hands out the plugin's own descriptions of its widgets. When loading fails, the expectation is
// recorded and the list comes back empty, so each caller asserts a size of 2 before it indexes.
QList<QDesignerCustomWidgetInterface*> LoadKinds()
{
    // One static loader serves all the tests, so the library is loaded once and the pointers in
    // the returned list stay usable after this function ends.
    static QPluginLoader loader(QStringLiteral(SK_BIN_DIR "/plugins/designer/libguzikbox_designer.so"));
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
    EXPECT_TRUE(collection) << loader.errorString().toStdString();
    return collection ? collection->customWidgets() : QList<QDesignerCustomWidgetInterface*>{};
}

// The class, name and properties of the widget that a kind's XML makes.
struct Dom {
    QString widgetClass, widgetName;
    std::map<QString, QString> properties;
};

// Remembers the name of the last property element and files the next number or string under it: a
// property "controlId" holding the number 2 becomes properties["controlId"] = "2". Values of other
// element types are passed over.
Dom ParseDom(const QString& xml)
{
    Dom dom;
    QXmlStreamReader reader(xml);
    QString property;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"widget") {
            dom.widgetClass = reader.attributes().value("class").toString();
            dom.widgetName = reader.attributes().value("name").toString();
        } else if (reader.name() == u"property") {
            property = reader.attributes().value("name").toString();
        } else if (reader.name() == u"number" || reader.name() == u"string") {
            dom.properties[property] = reader.readElementText();
        }
    }
    // atEnd() is also true after a parse error, so broken XML leaves the loop quietly and is only
    // noticed here.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return dom;
}

// Reads a face from the Qt resources as the expected picture. QImage comparison also looks at the
// format, so both this and the grabs are brought to RGB32. An unknown number gives a null image,
// which equals no real grab.
QImage LibraryFace(int number)
{
    return QImage(QString(":/guzikbox/bitmap/%1.png").arg(number)).convertToFormat(QImage::Format_RGB32);
}

// The face part of a grabbed button, inside its one-pixel border.
QImage FaceShown(QWidget* button)
{
    // The copy counts in pixels of the image, so it expects a screen scale of 1: a grab of 65 x 41
    // leaves 63 x 39, the size of a face.
    const QImage grab = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return grab.copy(1, 1, grab.width() - 2, grab.height() - 2);
}

} // namespace

TEST(DesignerPlugin, OffersTheTwoKindsInTheirGroup)
{
    const auto kinds = LoadKinds();
    ASSERT_EQ(kinds.size(), 2);
    struct Expected {
        const char* className;
        const char* tip;
        int controlId;
        int toolboxBitmap;
    } const expected[] = {{"guzikbox::FormButton", "Push Button PL", 2, 102},
                          {"guzikbox::FormDefaultButton", "Default Push Button PL", 1, 101}};
    // The order of the list matters: the plain button comes first and the default button second,
    // and the other tests rely on it when they index kinds.
    for (int i = 0; i < 2; ++i) {
        QDesignerCustomWidgetInterface* kind = kinds[i];
        SCOPED_TRACE(expected[i].className);
        EXPECT_EQ(kind->name(), expected[i].className);
        EXPECT_EQ(kind->group(), "Guzikbox");
        EXPECT_EQ(kind->toolTip(), expected[i].tip);
        EXPECT_EQ(kind->includeFile(), "buttons/form_button.h");
        EXPECT_FALSE(kind->isContainer());
        EXPECT_EQ(kind->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_RGB32),
                  LibraryFace(expected[i].toolboxBitmap));
        const Dom dom = ParseDom(kind->domXml());
        EXPECT_EQ(dom.widgetClass, expected[i].className);
        // at() throws if the XML lacks the property, which fails the test instead of comparing
        // with an empty string.
        EXPECT_EQ(dom.properties.at("controlId"), QString::number(expected[i].controlId));
        EXPECT_EQ(dom.properties.at("caption"), "ButtonPL");
    }
}

TEST(DesignerPlugin, WidgetsShowTheFacesOfTheirId)
{
    const auto kinds = LoadKinds();
    ASSERT_EQ(kinds.size(), 2);
    QWidget form;
    // This button has two possible owners, the form and the pointer. The pointer is declared after
    // the form and so goes first, and a deleted child leaves its parent's list, so nothing is
    // deleted twice. The other button belongs to the form alone.
    std::unique_ptr<QWidget> plain(kinds[0]->createWidget(&form));
    auto* push = qobject_cast<guzikbox::FormButton*>(plain.get());
    auto* def = qobject_cast<guzikbox::FormButton*>(kinds[1]->createWidget(&form));
    ASSERT_TRUE(push && def);
    EXPECT_FALSE(push->IsDefaultButton());
    EXPECT_TRUE(def->IsDefaultButton());
    EXPECT_EQ(def->Style(), 0x10010001u);

    // The properties of Designer's property editor.
    push->setProperty("controlId", 998);
    // The size is the face of 63 x 39 plus one pixel of border on each side.
    EXPECT_EQ(push->size(), QSize(65, 41));
    // A normal face is numbered 1000 plus the id, so id 998 shows 1998.
    EXPECT_EQ(FaceShown(push), LibraryFace(1998));
    push->setProperty("controlId", 4242); // no face anywhere
    // Id 4242 would need face 5242; the button falls back to 1000, the normal face of id 0.
    EXPECT_EQ(FaceShown(push), LibraryFace(1000));
    def->setProperty("controlId", 1);
    EXPECT_EQ(FaceShown(def), LibraryFace(1001));
    EXPECT_EQ(def->grab().toImage().pixel(0, 0), qRgb(0, 0, 0)); // the default's black border
    def->setProperty("defaultButton", false);
    EXPECT_EQ(def->grab().toImage().pixel(0, 0), qRgb(255, 255, 255));
    def->setProperty("disabled", true);
    EXPECT_FALSE(def->isEnabled());
    // Disabling comes last because it changes the face, and the checks above compare with the
    // normal one. Here it only matters that the picture differs.
    EXPECT_NE(FaceShown(def), LibraryFace(1001)); // the disabled look
}

// Designer drops a widget at its size hint, and a form may give it any
// size: the button is its face's size plus the border (65 x 41) all the same.
TEST(DesignerPlugin, ADroppedButtonIsItsFaceSizeWhateverSizeItIsGiven)
{
    const auto kinds = LoadKinds();
    ASSERT_EQ(kinds.size(), 2);
    QWidget form;
    for (QDesignerCustomWidgetInterface* kind : kinds) {
        SCOPED_TRACE(kind->name().toStdString());
        QWidget* button = kind->createWidget(&form);
        ASSERT_TRUE(button);
        // The XML gives all values as text. controlId is set as a number, the rest as strings,
        // much as a form loader would apply them.
        for (const auto& [property, value] : ParseDom(kind->domXml()).properties)
            button->setProperty(property.toUtf8(), property == "controlId" ? QVariant(value.toInt()) : QVariant(value));
        EXPECT_EQ(button->sizeHint(), QSize(65, 41));
        // One size is smaller than the face and one larger, so neither growing nor shrinking may
        // get through. The position must still be obeyed.
        for (const QSize given : {QSize(16, 16), QSize(120, 80)}) {
            button->setGeometry(QRect(QPoint(10, 20), given));
            EXPECT_EQ(button->geometry(), QRect(10, 20, 65, 41));
        }
        EXPECT_EQ(FaceShown(button), LibraryFace(1000 + button->property("controlId").toInt()));
    }
}

TEST(DesignerPlugin, StyleTaskMenuOpensTheStyleDialogAndWritesItsAnswerBack)
{
    const auto kinds = LoadKinds();
    ASSERT_EQ(kinds.size(), 2);
    Core core;
    // The kinds must meet the core before qt_extension is asked, since the menu is looked up in
    // that core's extension manager.
    kinds[0]->initialize(&core);
    kinds[1]->initialize(&core);
    QWidget form;
    auto* button = qobject_cast<guzikbox::FormButton*>(kinds[1]->createWidget(&form));
    ASSERT_TRUE(button);
    button->setCaption("&Dalej");
    button->setControlId(1);

    auto* menu = qt_extension<QDesignerTaskMenuExtension*>(core.extensionManager(), button);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->taskActions().size(), 1);
    QAction* style = menu->taskActions().front();
    EXPECT_EQ(style->text(), "Styl…");
    EXPECT_EQ(menu->preferredEditAction(), style);

    // The handler only stores what the dialog showed. The values are checked after the trigger,
    // together with what was written back to the button.
    std::string caption, idText;
    bool defaultShown = false;
    // The handler has to be in place before the trigger, because the dialog is opened and answered
    // within that call.
    ui::test::OnNextDialog([&](ui::Dialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Guzikbox Style");
        caption = dialog.GetDlgItemText(100);
        idText = dialog.GetDlgItemText(101);
        defaultShown = dialog.IsDlgButtonChecked(105) == ui::BST_CHECKED;
        dialog.SetDlgItemText(100, "&Pomoc");
        dialog.SetDlgItemText(101, "998");
        // The button starts as the default one, so choosing the other type must clear that state.
        // The group box is a toggle and starts unchecked, so one click sets it.
        ui::test::Click(dialog.Control(106)); // push button
        ui::test::Click(dialog.Control(104)); // group
        ui::test::Click(dialog, ui::IDOK);
    });
    style->trigger();
    EXPECT_EQ(caption, "&Dalej");
    EXPECT_EQ(idText, "1");
    EXPECT_TRUE(defaultShown);
    EXPECT_EQ(button->Caption(), "&Pomoc");
    EXPECT_EQ(button->ControlIdValue(), 998);
    EXPECT_FALSE(button->IsDefaultButton());
    EXPECT_TRUE(button->StartsGroup());
    EXPECT_TRUE(button->HasTabStop());
    EXPECT_EQ(FaceShown(button), LibraryFace(1998));

    // Cancel changes nothing.
    ui::test::OnNextDialog([](ui::Dialog& dialog) {
        dialog.SetDlgItemText(101, "7");
        ui::test::Click(dialog, ui::IDCANCEL);
    });
    // The action can be used again; this run needs its own handler, as the earlier one served only
    // the next dialog. The id must stay at the 998 from the first run, not become 7.
    style->trigger();
    EXPECT_EQ(button->ControlIdValue(), 998);
}
