// The builder's main window made of plain Qt widgets, without the dialog
// layer: the same menus, the two lists of the current directory, the labels,
// the bitmap buttons with the builder's faces, the panels and the frame,
// placed and sized as the builder's template places them, in the same look.
// Ends as soon as the window has been drawn: the floor for the builder's
// start-up with what it shows.
//
//   bench_widgets [PNG]   prints the milliseconds from the start to the window
//                         drawn; with PNG, also grabs the window there
#include "bench/paint_watch.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/look.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QResource>
#include <QStringListModel>
#include <QVBoxLayout>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The builder's picture stem.argb, built into this program too: its width
// and height as 32-bit numbers, then its premultiplied ARGB rows, loaded
// without decoding as the builder loads them.
QPixmap LoadRawPicture(const QString& stem)
{
    const QResource resource(stem + ".argb");
    std::uint32_t size[2] = {0, 0};
    if (resource.size() >= static_cast<qint64>(sizeof size))
        std::memcpy(size, resource.data(), sizeof size);
    if (size[0] == 0 || resource.size() != static_cast<qint64>(sizeof size + 4ull * size[0] * size[1]))
        return {};
    QImage image(static_cast<int>(size[0]), static_cast<int>(size[1]), QImage::Format_ARGB32_Premultiplied);
    const uchar* row = resource.data() + sizeof size;
    for (int y = 0; y < image.height(); ++y, row += 4 * size[0])
        std::memcpy(image.scanLine(y), row, 4 * size[0]);
    return QPixmap::fromImage(image);
}

// One place of the template, in dialog units.
struct Place {
    int x, y, cx, cy;
};

class SameWidgetsWindow : public QWidget {
public:
    SameWidgetsWindow()
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
          font_(platform::DialogFont("Helv", 8)), units_(platform::BaseUnitsOf(font_))
    {
        setWindowTitle("Sakwator");
        setWindowIcon(QIcon(LoadRawPicture(":/icon/IkonaSakwator")));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->setMenuBar(MakeMenuBar());

        client_ = new QWidget(this);
        client_->setFont(font_);
        client_->setFixedSize(Pixels({0, 0, 220, 128}).size());
        client_->setAutoFillBackground(true);
        QPalette ground = client_->palette();
        ground.setColor(QPalette::Window, QColor(192, 192, 192));
        client_->setPalette(ground);
        layout->addWidget(client_);

        // The panels first, so that everything else lies on them.
        AddPanel({0, 0, 220, 128}, QFrame::Raised);
        AddPanel({1, 1, 218, 126}, QFrame::Raised);
        AddPanel({85, 31, 50, 89}, QFrame::Sunken);
        // Then the template's order, which is the order of the focus.
        AddButton(309, {168, 3, 45, 15});
        AddList({6, 32, 71, 90}, CurrentDirectory());
        AddList({142, 32, 71, 90}, {});
        AddButton(310, {91, 39, 36, 24});
        AddButton(305, {90, 71, 19, 19});
        AddButton(304, {110, 71, 19, 19});
        AddButton(307, {90, 93, 19, 18});
        AddButton(306, {110, 93, 20, 19});
        AddLabel("Pakowany katalog:", {7, 5, 63, 10});
        AddLabel("Pliki nie uaktualniane:", {6, 20, 77, 10});
        AddLabel("Pliki uaktualniane:", {142, 20, 68, 9});
        AddLabel(QDir::currentPath(), {72, 5, 90, 8});
        move(Pixels({8, 16, 0, 0}).topLeft());
    }

private:
    QRect Pixels(Place p) const { return platform::MapDialogRect(p.x, p.y, p.cx, p.cy, units_); }

    QMenuBar* MakeMenuBar()
    {
        auto* bar = new QMenuBar(this);
        bar->setNativeMenuBar(false);
        QMenu* runFiles = bar->addMenu("Pliki &uruchamiane");
        runFiles->addAction("&Dodaj");
        runFiles->addAction("&Usuń");
        runFiles->addSeparator();
        runFiles->setToolTipsVisible(true);
        QMenu* packer = bar->addMenu("&Pakowarka");
        for (const char* name : {"&ARJ", "&ZIP", "&RAR"}) {
            QAction* choice = packer->addAction(name);
            choice->setCheckable(true);
            choice->setChecked(packer->actions().size() == 1);
        }
        QMenu* configuration = bar->addMenu("&Konfiguracja");
        configuration->addAction("&Pakowarki");
        configuration->addAction("&Zainstaluj się");
        configuration->addAction("Zapamiętuj &ikonę")->setCheckable(true);
        configuration->addAction("&Utwórz archiwum");
        configuration->addAction("&Koniec\tAlt+F4");
        QMenu* help = bar->addMenu("Pomo&c");
        help->addAction("&Tematy pomocy");
        help->addSeparator();
        help->addAction("&O Sakwator...");
        return bar;
    }

    // The current directory as the builder's left list shows it: files and
    // folders in brackets, by name.
    static QStringList CurrentDirectory()
    {
        QStringList entries;
        const QDir here = QDir::current();
        for (const QString& folder : here.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            entries << "[" + folder + "]";
        entries << here.entryList(QDir::Files);
        entries.sort(Qt::CaseInsensitive);
        return entries;
    }

    void AddPanel(Place place, QFrame::Shadow shadow)
    {
        auto* panel = new QFrame(client_);
        panel->setFrameStyle(QFrame::Panel | shadow);
        panel->setGeometry(Pixels(place));
    }

    void AddLabel(const QString& text, Place place)
    {
        auto* label = new QLabel(text, client_);
        label->setGeometry(Pixels(place));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    void AddList(Place place, const QStringList& entries)
    {
        auto* list = new QListView(client_);
        list->setUniformItemSizes(true);
        list->setModel(new QStringListModel(entries, list));
        list->setGeometry(Pixels(place));
    }

    // The button's normal face (its id + 1000) in a one-pixel frame, grown to
    // the face as the builder's buttons grow.
    void AddButton(int id, Place place)
    {
        const QPixmap face = LoadRawPicture(":/bitmap/" + QString::number(id + 1000));
        auto* button = new QPushButton(client_);
        button->setFlat(true);
        button->setIcon(face);
        button->setIconSize(face.size());
        QRect at = Pixels(place);
        at.setSize(at.size().expandedTo(face.size() + QSize(2, 2)));
        button->setGeometry(at);
    }

    QFont font_;
    platform::DialogBaseUnits units_;
    QWidget* client_ = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    platform::ApplyLook(app);
    SameWidgetsWindow window;
    window.show();
    bench::Draw(window);
    std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
    if (argc > 1 && !window.grab().save(argv[1]))
        return 1;
    return 0;
}
