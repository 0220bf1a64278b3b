#include "runner/resources.h"

#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

// The resources live in a static library: register them before first use.
static void RegisterRunnerImages()
{
    Q_INIT_RESOURCE(runner_images);
}

namespace runner {

QIcon RunnerIcon()
{
    static const bool registered = (RegisterRunnerImages(), true);
    (void)registered;
    // Read as the PNG it is: a reader that guesses the format loads every
    // image plugin first.
    const QString path = QStringLiteral(":/icon/IkonaOdwijacz.png");
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap)) {
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        pixmap = QPixmap::fromImage(reader.read());
        QPixmapCache::insert(path, pixmap);
    }
    return QIcon(pixmap);
}

} // namespace runner
