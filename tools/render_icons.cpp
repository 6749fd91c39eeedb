// render_icons SVG PREFIX SIZE...: draws the picture at each size into
// PREFIX-SIZE.png, with its greyed form for a disabled control beside it in
// PREFIX-SIZE-disabled.png. The build runs it, so that the program loads
// ready pixels instead of drawing vector pictures at start-up.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: render_icons SVG PREFIX SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icons: cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }
    for (const QString &sizeText : arguments.mid(3)) {
        const int size = sizeText.toInt();
        const QImage image = render(renderer, size);
        const QString prefix = arguments[2] + QLatin1Char('-') + QString::number(size);
        if (size <= 0 || !image.save(prefix + QStringLiteral(".png"))
            || !greyed(image).save(prefix + QStringLiteral("-disabled.png"))) {
            std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(prefix));
            return 1;
        }
    }
    return 0;
}
