#include "store/Settings.h"

#include "store/ProfileFile.h"
#include "store/DataFolder.h"

#include <QDir>

namespace Settings {

namespace {

const QString kPopUp = QStringLiteral("PopUp");
const QString kInterval = QStringLiteral("Interval");
const QString kEnable = QStringLiteral("Enable");
const QString kWordWrap = QStringLiteral("WordWrap");
// The key is spelled as the files have always spelled it.
const QString kWordWrapKey = QStringLiteral("TaskEddit");
const QString kAutostart = QStringLiteral("Autostart");

ProfileFile config()
{
    return ProfileFile(configPath());
}

} // namespace

QString configPath()
{
    const QString folder = DataFolder::path();
    const QString name = QLatin1String(DataFolder::kConfigName);
    if (QFileInfo::exists(folder + name))
        return folder + name;
    const QStringList others = QDir(folder).entryList({name}, QDir::Files | QDir::Hidden | QDir::System,
                                                      QDir::Name);
    return folder + (others.isEmpty() ? name : others.first());
}

int readPopUpInterval(int defaultMinutes)
{
    return config().readInteger(kPopUp, kInterval, defaultMinutes);
}

PopUpSchedule readPopUpSchedule(int defaultMinutes)
{
    const ProfileSnapshot file = ProfileSnapshot::read(configPath());
    return {file.readInteger(kPopUp, kInterval, defaultMinutes), file.readBool(kPopUp, kEnable, false)};
}

void writePopUpSchedule(int minutes, bool enabled)
{
    const ProfileFile file = config();
    file.writeInteger(kPopUp, kInterval, minutes);
    file.writeBool(kPopUp, kEnable, enabled);
}

bool readWordWrap()
{
    return config().readBool(kWordWrap, kWordWrapKey, false);
}

void writeWordWrap(bool wrap)
{
    config().writeBool(kWordWrap, kWordWrapKey, wrap);
}

std::optional<bool> readStartAtLogIn()
{
    const ProfileSnapshot file = ProfileSnapshot::read(configPath());
    if (!file.value(kAutostart, kEnable))
        return std::nullopt;
    return file.readBool(kAutostart, kEnable, false);
}

void writeStartAtLogIn(bool start)
{
    config().writeBool(kAutostart, kEnable, start);
}

} // namespace Settings
