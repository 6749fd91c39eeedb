#include "widgets/Icons.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QResource>

namespace {

// Told that a picture is a PNG and not to guess, Qt decodes it with its own
// reader; guessing, it would first load every image plugin (and the SVG
// library) to ask each of them.
QPixmap picture(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The sizes drawn when the program was built, with their greyed forms for
// a control that can be disabled.
QIcon iconOf(const QString &name, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (int size : sizes) {
        const QString prefix = QStringLiteral(":/icons/%1-%2").arg(name).arg(size);
        icon.addPixmap(picture(prefix + QStringLiteral(".png")), QIcon::Normal);
        icon.addPixmap(picture(prefix + QStringLiteral("-disabled.png")), QIcon::Disabled);
    }
    return icon;
}

} // namespace

// A window's and the tray's icon, never shown disabled. It is in the first
// window, so it is kept as bare pixels: decoding its PNGs was a noticeable
// part of the start.
QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) {
        const QResource pixels(QStringLiteral(":/icons/mainicon-%1.argb").arg(size));
        const QByteArray bytes = pixels.uncompressedData();
        if (bytes.size() != qsizetype(size) * size * 4)
            continue;
        const QImage image(reinterpret_cast<const uchar *>(bytes.constData()), size, size, size * 4,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon okIcon()
{
    return iconOf(QStringLiteral("ok"), {16, 32});
}

QIcon cancelIcon()
{
    return iconOf(QStringLiteral("cancel"), {16, 32});
}

QIcon saveIcon()
{
    return iconOf(QStringLiteral("save"), {16, 32});
}
