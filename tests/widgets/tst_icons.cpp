/*
 * Draws each SVG afresh and compares it with the icon the program hands out, so that a missing,
 * stale or wrongly built picture fails. A data row gives the icon, the name of its SVG and the
 * sizes it must have. The sizes are checked first, then the pixels of each size, with both images
 * in the same premultiplied format.
 */
#include "widgets/Icons.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#ifndef TODOLIST_SOURCE_DIR
#error "the test needs the source folder for the icons' pictures"
#endif

namespace {

// PNG keeps colours unpremultiplied, so a PNG's pixels may be a step off.
int largestDifference(const QImage &a, const QImage &b)
{
    // Loops over a's size and reads four bytes a pixel, so both images must be 32-bit and b no
    // smaller; the caller converts and compares sizes first.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // One byte at a time: blue, green, red, alpha. 0x80102030 against 0x80102233 differs
            // by 2 in green and 3 in blue, so the result is 3.
            for (int shift : {0, 8, 16, 24})
                largest = qMax(largest, qAbs(int((lineA[x] >> shift) & 0xff) - int((lineB[x] >> shift) & 0xff)));
        }
    }
    return largest;
}

} // namespace

// The pictures built into the program are the SVGs drawn at each size, in
// whatever form the build keeps them.
class TestIcons : public QObject {
    Q_OBJECT

private slots:
    void iconsAreTheirPictures_data();
    void iconsAreTheirPictures();
};

void TestIcons::iconsAreTheirPictures_data()
{
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("program") << programIcon() << "mainicon" << QList<int>{16, 22, 24, 32, 48, 64, 128};
    QTest::newRow("ok") << okIcon() << "ok" << QList<int>{16, 32};
    QTest::newRow("cancel") << cancelIcon() << "cancel" << QList<int>{16, 32};
    QTest::newRow("save") << saveIcon() << "save" << QList<int>{16, 32};
}

void TestIcons::iconsAreTheirPictures()
{
    QFETCH(QIcon, icon);
    QFETCH(QString, picture);
    QFETCH(QList<int>, sizes);
    QSvgRenderer renderer(QStringLiteral(TODOLIST_SOURCE_DIR "/resources/icons/%1.svg").arg(picture));
    QVERIFY(renderer.isValid());
    QList<QSize> expectedSizes;
    for (int size : sizes)
        expectedSizes.append(QSize(size, size));
    // The order counts as well. A missing size has to fail here, because QIcon would scale down a
    // larger picture in its place.
    QCOMPARE(icon.availableSizes(), expectedSizes);
    for (int size : sizes) {
        QImage drawn(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds arbitrary pixels, which would show wherever the SVG paints nothing.
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        renderer.render(&painter);
        painter.end();
        // The ratio 1.0 asks for exactly this many pixels, even on a high-density screen.
        const QImage shown =
            icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown.size(), drawn.size());
        QVERIFY2(largestDifference(shown, drawn) <= 2, qPrintable(QStringLiteral("%1 at %2 px").arg(picture).arg(size)));
    }
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
