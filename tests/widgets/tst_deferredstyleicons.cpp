/*
 * Checks that the proxy style's two extension arrows load no image plugin until they are needed,
 * and that they then match the base style's icons pixel for pixel. initTestCase installs the style
 * for the whole application, and the later tests compare it with its own baseStyle(). Qt Test runs
 * the slots in the order they are declared, so the plugin check has to stay ahead of the tests
 * that draw icons.
 */
#include "widgets/DeferredStyleIcons.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

namespace {

// Whether Qt has loaded any of its image plugins into this process.
bool imagePluginLoaded()
{
    // Linux lists the files mapped into the process here, so a library loaded from an imageformats
    // folder shows up by its path.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("/imageformats/");
}

} // namespace

class TestDeferredStyleIcons : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aMenuBarLoadsNoImagePlugin();
    void theOverflowArrowIsTheStylesOwn_data();
    void theOverflowArrowIsTheStylesOwn();
    void otherIconsAreTheStylesOwn();
};

void TestDeferredStyleIcons::initTestCase()
{
    // The name is read first, because setStyle deletes the style it replaces.
    const QString chosen = QApplication::style()->name();
    QApplication::setStyle(new DeferredStyleIcons(chosen));
    QCOMPARE(qobject_cast<const QProxyStyle *>(QApplication::style())->baseStyle()->name(), chosen);
}

// Runs first: any image read with a guessed format would load the plugins.
void TestDeferredStyleIcons::aMenuBarLoadsNoImagePlugin()
{
    // Checked before the menu bar exists too, so that a plugin loaded at start-up is not blamed on
    // it.
    QVERIFY(!imagePluginLoaded());
    QMenuBar menuBar;
    menuBar.addMenu(QStringLiteral("&File"));
    menuBar.resize(200, 30);
    QVERIFY(!imagePluginLoaded());
}

void TestDeferredStyleIcons::theOverflowArrowIsTheStylesOwn_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("horizontal") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton);
}

// Drawn, the deferred arrow is the one the platform's style draws.
void TestDeferredStyleIcons::theOverflowArrowIsTheStylesOwn()
{
    QFETCH(int, which);
    const auto icon = QStyle::StandardPixmap(which);
    const QStyle *style = QApplication::style();
    const auto *proxy = qobject_cast<const QProxyStyle *>(style);
    QVERIFY(proxy);
    const QIcon deferred = style->standardIcon(icon);
    const QIcon own = proxy->baseStyle()->standardIcon(icon);
    // Two null icons would pass the comparisons below, so both are ruled out. Asking the deferred
    // icon is also what makes it fetch the real one.
    QVERIFY(!own.isNull());
    QVERIFY(!deferred.isNull());
    QCOMPARE(deferred.availableSizes(), own.availableSizes());
    for (int size : {16, 32}) {
        const QImage expected = own.pixmap(size).toImage();
        QVERIFY(!expected.isNull());
        QCOMPARE(deferred.pixmap(size).toImage(), expected);
        QCOMPARE(deferred.actualSize(QSize(size, size)), own.actualSize(QSize(size, size)));
    }
    // A copy, as a tool button keeps, draws the same.
    QToolButton button;
    button.setIcon(deferred);
    QCOMPARE(button.icon().pixmap(16).toImage(), own.pixmap(16).toImage());
}

void TestDeferredStyleIcons::otherIconsAreTheStylesOwn()
{
    const QStyle *style = QApplication::style();
    const QStyle *base = qobject_cast<const QProxyStyle *>(style)->baseStyle();
    // Not one of the two deferred arrows, so it takes the plain QProxyStyle path.
    const QIcon icon = style->standardIcon(QStyle::SP_DialogOkButton);
    QCOMPARE(icon.pixmap(16).toImage(), base->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage());
}

QTEST_MAIN(TestDeferredStyleIcons)
#include "tst_deferredstyleicons.moc"
