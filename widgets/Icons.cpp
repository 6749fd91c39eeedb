#include "widgets/Icons.h"

namespace {

// The sizes drawn when the program was built, each with its greyed form.
QIcon iconOf(const QString &name, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (int size : sizes) {
        const QString prefix = QStringLiteral(":/icons/%1-%2").arg(name).arg(size);
        icon.addFile(prefix + QStringLiteral(".png"), QSize(size, size), QIcon::Normal);
        icon.addFile(prefix + QStringLiteral("-disabled.png"), QSize(size, size), QIcon::Disabled);
    }
    return icon;
}

} // namespace

QIcon programIcon()
{
    return iconOf(QStringLiteral("mainicon"), {16, 22, 24, 32, 48, 64, 128});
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
