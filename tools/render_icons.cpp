// render_icons FORM SVG PREFIX SIZE...: draws the picture at each size. FORM
// png writes PREFIX-SIZE.png, with its greyed form for a disabled control
// beside it in PREFIX-SIZE-disabled.png; FORM pixels writes PREFIX-SIZE.argb,
// the bare premultiplied ARGB32 pixels in this machine's byte order, row by
// row, which the program shows without decoding anything. The build runs it,
// so that the program loads ready pixels instead of drawing vector pictures
// at start-up.
#include <QCoreApplication>
#include <QFile>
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

bool savePixels(const QImage &image, const QString &path)
{
    QFile file(path);
    const qsizetype rowBytes = qsizetype(image.width()) * 4;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (int y = 0; y < image.height(); ++y) {
        if (file.write(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes) != rowBytes)
            return false;
    }
    return file.flush();
}

bool save(const QImage &image, const QString &form, const QString &prefix)
{
    if (form == QLatin1String("pixels"))
        return savePixels(image, prefix + QStringLiteral(".argb"));
    return image.save(prefix + QStringLiteral(".png")) && greyed(image).save(prefix + QStringLiteral("-disabled.png"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString form = arguments.value(1);
    if (arguments.size() < 5 || (form != QLatin1String("png") && form != QLatin1String("pixels"))) {
        std::fprintf(stderr, "usage: render_icons png|pixels SVG PREFIX SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(arguments[2]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icons: cannot read %s\n", qPrintable(arguments[2]));
        return 1;
    }
    for (const QString &sizeText : arguments.mid(4)) {
        const int size = sizeText.toInt();
        const QString prefix = arguments[3] + QLatin1Char('-') + QString::number(size);
        if (size <= 0 || !save(render(renderer, size), form, prefix)) {
            std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(prefix));
            return 1;
        }
    }
    return 0;
}
