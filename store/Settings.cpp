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
const QString kTaskEddit = QStringLiteral("TaskEddit");

ProfileFile config()
{
    return ProfileFile(configPath());
}

} // namespace

QString configPath()
{
    const QString folder = dataFolder();
    const QString name = QStringLiteral("Config.cfg");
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

bool readPopUpEnabled()
{
    return config().readBool(kPopUp, kEnable, false);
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
    return config().readBool(kWordWrap, kTaskEddit, false);
}

void writeWordWrap(bool wrap)
{
    config().writeBool(kWordWrap, kTaskEddit, wrap);
}

} // namespace Settings
