/*
 * Renders a widget onto a paint device whose engine discards shapes and pixmaps and keeps only
 * strings. PaintedTexts sizes the device like the widget; render then draws through paintEngine,
 * and drawTextItem appends to texts, which is copied out before the device goes.
 */
#include "support/painted_texts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QWidget>

namespace sktest {
namespace {

class TextEngine : public QPaintEngine {
public:
    std::vector<std::string> texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back(item.text().toStdString()); }
    Type type() const override { return User; }
};

class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine is const yet has to hand out an engine that can be written to.
    mutable TextEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        // 25.4 mm to the inch at 96 dots, in whole numbers: 960 pixels give 254 mm.
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        // Qt's fixed-point form of the ratio, here 1 times its scale, to agree with the case
        // above.
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize size_;
};

} // namespace

std::vector<std::string> PaintedTexts(QWidget& widget)
{
    TextDevice device(widget.size());
    widget.render(&device);
    return device.engine.texts;
}

} // namespace sktest
