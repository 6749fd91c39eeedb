/*
 * Reads and writes the program's preferences in one sectioned configuration file: the pop-up
 * schedule, word wrap, start at log-in, list order, window place and sync account. No method keeps
 * a value in the object; each one works out the file's path anew through configPath() and goes to
 * the file from there. Readers that need several related keys take them from a single
 * ProfileSnapshot, while writers go through config(). Missing or unusable values come back as a
 * default or as nothing, so callers need no prior set-up of the file.
 */
#include "store/Settings.h"

#include "store/ProfileFile.h"
#include "store/DataFolder.h"

#include <QDir>

#include <array>

namespace {

const QString kPopUp = QStringLiteral("PopUp");
const QString kInterval = QStringLiteral("Interval");
// Serves as a key in both the PopUp and the Autostart section, so a change to its spelling moves
// both settings.
const QString kEnable = QStringLiteral("Enable");
const QString kWordWrap = QStringLiteral("WordWrap");
// The key is spelled as the files have always spelled it.
const QString kWordWrapKey = QStringLiteral("TaskEddit");
const QString kAutostart = QStringLiteral("Autostart");
const QString kView = QStringLiteral("View");
const QString kSortColumn = QStringLiteral("SortColumn");
const QString kSortOrder = QStringLiteral("SortOrder");
const QString kAscending = QStringLiteral("Ascending");
const QString kDescending = QStringLiteral("Descending");
const QString kWindow = QStringLiteral("Window");
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kMaximized = QStringLiteral("Maximized");
const QString kSync = QStringLiteral("Sync");
const QString kServer = QStringLiteral("Server");
const QString kUser = QStringLiteral("User");
const QString kList = QStringLiteral("List");
// Both name the server they hold for, so that another server asks again.
const QString kTrustedCertificate = QStringLiteral("TrustedCertificate");
const QString kPlainHttpAllowed = QStringLiteral("PlainHttpAllowedFor");

} // namespace

Settings::Settings(const DataFolder &folder) : folder_(folder) {}

// Builds a new ProfileFile on each call, so a configuration file that appears or is renamed while
// the program runs is picked up by the next read or write.
ProfileFile Settings::config() const
{
    return ProfileFile(configPath());
}

// The exact spelling wins. Failing that, QDir's name filter, which ignores case unless told
// otherwise, finds a file whose name differs only in case, hidden ones included; with several, the
// first by name is taken, so the choice is repeatable. With no match the standard name is
// returned, though no such file exists yet.
QString Settings::configPath() const
{
    const QString folder = folder_.path();
    const QString name = QLatin1String(DataFolder::kConfigName);
    if (QFileInfo::exists(folder + name))
        return folder + name;
    const QStringList others = QDir(folder).entryList({name}, QDir::Files | QDir::Hidden | QDir::System,
                                                      QDir::Name);
    return folder + (others.isEmpty() ? name : others.first());
}

int Settings::readPopUpInterval(int defaultMinutes) const
{
    return config().readInteger(kPopUp, kInterval, defaultMinutes);
}

Settings::PopUpSchedule Settings::readPopUpSchedule(int defaultMinutes) const
{
    // One snapshot serves both keys, so the interval and the switch belong to the same state of
    // the file.
    const ProfileSnapshot file = ProfileSnapshot::read(configPath());
    return {file.readInteger(kPopUp, kInterval, defaultMinutes), file.readBool(kPopUp, kEnable, false)};
}

void Settings::writePopUpSchedule(int minutes, bool enabled) const
{
    const ProfileFile file = config();
    file.writeInteger(kPopUp, kInterval, minutes);
    file.writeBool(kPopUp, kEnable, enabled);
}

bool Settings::readWordWrap() const
{
    return config().readBool(kWordWrap, kWordWrapKey, false);
}

void Settings::writeWordWrap(bool wrap) const
{
    config().writeBool(kWordWrap, kWordWrapKey, wrap);
}

// Nothing means the key is absent, which a caller can tell apart from a stored "off"; readBool
// alone would give false for both.
std::optional<bool> Settings::readStartAtLogIn() const
{
    const ProfileSnapshot file = ProfileSnapshot::read(configPath());
    if (!file.value(kAutostart, kEnable))
        return std::nullopt;
    return file.readBool(kAutostart, kEnable, false);
}

void Settings::writeStartAtLogIn(bool start) const
{
    config().writeBool(kAutostart, kEnable, start);
}

// Column and order count only as a pair: without a column, or with an order that is neither word,
// the default ListSort is returned rather than half of what was stored. Case and surrounding
// spaces in the order don't matter.
Settings::ListSort Settings::readListSort() const
{
    const ProfileSnapshot file = ProfileSnapshot::read(configPath());
    const QString column = file.readString(kView, kSortColumn, QString()).trimmed();
    const QString order = file.readString(kView, kSortOrder, QString()).trimmed();
    if (column.isEmpty())
        return {};
    if (order.compare(kAscending, Qt::CaseInsensitive) == 0)
        return {column, Qt::AscendingOrder};
    if (order.compare(kDescending, Qt::CaseInsensitive) == 0)
        return {column, Qt::DescendingOrder};
    return {};
}

void Settings::writeListSort(const ListSort &sort) const
{
    config().writeStrings(kView, {{kSortColumn, sort.column},
                                  {kSortOrder, sort.order == Qt::DescendingOrder ? kDescending : kAscending}});
}

std::optional<Settings::WindowPlace> Settings::readWindowPlace() const
{
    const ProfileSnapshot file = ProfileSnapshot::read(configPath());
    std::array<int, 4> numbers{};
    // The order here fixes the meaning of `numbers`: 0 and 1 are the position, 2 and 3 the size.
    const std::array<const QString *, 4> keys{&kLeft, &kTop, &kWidth, &kHeight};
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::optional<QByteArray> value = file.value(kWindow, *keys[i]);
        // Either default marks a value that is no number.
        if (!value || ProfileSnapshot::parseInteger(*value, 0) != ProfileSnapshot::parseInteger(*value, 1))
            return std::nullopt;
        numbers[i] = ProfileSnapshot::parseInteger(*value, 0);
    }
    // Only the size must be positive. Left and top may be zero or negative, as on a screen to the
    // left of the main one.
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return WindowPlace{{numbers[0], numbers[1]}, {numbers[2], numbers[3]}, file.readBool(kWindow, kMaximized, false)};
}

void Settings::writeWindowPlace(const WindowPlace &place) const
{
    config().writeStrings(kWindow, {{kLeft, QString::number(place.position.x())},
                                    {kTop, QString::number(place.position.y())},
                                    {kWidth, QString::number(place.size.width())},
                                    {kHeight, QString::number(place.size.height())},
                                    {kMaximized, place.maximized ? QStringLiteral("1") : QStringLiteral("0")}});
}

Settings::SyncAccount Settings::readSyncAccount() const
{
    const ProfileSnapshot file = ProfileSnapshot::read(configPath());
    SyncAccount account;
    account.server = file.readString(kSync, kServer, QString()).trimmed();
    account.user = file.readString(kSync, kUser, QString());
    account.list = file.readString(kSync, kList, QString()).trimmed();
    const QString trusted = file.readString(kSync, kTrustedCertificate, QString());
    const qsizetype space = trusted.indexOf(u' ');
    // The stored form is the server, a space, then the certificate bytes in hex: "host 0aff"
    // yields the two bytes 0a and ff, but only while the account's server is "host". For another
    // server the field keeps its default. A space at position 0 would mean no server is named, so
    // it is refused.
    if (space > 0 && trusted.left(space) == account.server)
        account.trustedCertificate = QByteArray::fromHex(trusted.mid(space + 1).toLatin1());
    // Permission is stored as the server's name, not as a flag. The check for an empty server is
    // needed because a missing key also reads as empty, and the two would otherwise match.
    account.plainHttpAllowed = !account.server.isEmpty()
        && file.readString(kSync, kPlainHttpAllowed, QString()) == account.server;
    return account;
}

void Settings::writeSyncAccount(const SyncAccount &account) const
{
    // Must stay in step with the splitting in readSyncAccount(), which cuts at the first space and
    // compares the left part with the trimmed server.
    const QString trusted = account.trustedCertificate.isEmpty()
        ? QString()
        : account.server + u' ' + QString::fromLatin1(account.trustedCertificate.toHex());
    config().writeStrings(kSync, {{kServer, account.server},
                                  {kUser, account.user},
                                  {kList, account.list},
                                  {kTrustedCertificate, trusted},
                                  {kPlainHttpAllowed, account.plainHttpAllowed ? account.server : QString()}});
}

// Overwrites the same five keys as any other account, so the certificate and the plain HTTP
// permission are replaced together with the server.
void Settings::clearSyncAccount() const
{
    writeSyncAccount(SyncAccount{});
}
