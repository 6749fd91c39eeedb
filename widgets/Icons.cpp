#include "widgets/Icons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources live in a static library, so they are registered by hand.
static void loadResources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace {

QImage render(QSvgRenderer &renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QImage greyed(const QImage &source)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 128 + qGray(line[x]) / 3;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 3);
        }
    }
    return image;
}

QIcon drawIcon(const QString &resource, std::initializer_list<int> sizes)
{
    loadResources();
    QSvgRenderer renderer(resource);
    QIcon icon;
    for (int size : sizes) {
        const QImage image = render(renderer, size);
        icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(greyed(image)), QIcon::Disabled);
    }
    return icon;
}

} // namespace

QIcon programIcon()
{
    return drawIcon(QStringLiteral(":/MAINICON.svg"), {16, 22, 24, 32, 48, 64, 128});
}

QIcon okIcon()
{
    return drawIcon(QStringLiteral(":/icons/ok.svg"), {16, 32});
}

QIcon cancelIcon()
{
    return drawIcon(QStringLiteral(":/icons/cancel.svg"), {16, 32});
}

QIcon saveIcon()
{
    return drawIcon(QStringLiteral(":/icons/save.svg"), {16, 32});
}
