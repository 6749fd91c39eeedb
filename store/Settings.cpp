#include "store/Settings.h"

#include "store/ProfileFile.h"
#include "store/ProgramFolder.h"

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
    return ProfileFile(ConfigPath());
}

} // namespace

QString ConfigPath()
{
    const QString folder = ProgramFolder();
    const QString name = QStringLiteral("Config.cfg");
    if (QFileInfo::exists(folder + name))
        return folder + name;
    const QStringList others = QDir(folder).entryList({name}, QDir::Files | QDir::Hidden | QDir::System,
                                                      QDir::Name);
    return folder + (others.isEmpty() ? name : others.first());
}

int ReadPopUpInterval(int defaultMinutes)
{
    return config().ReadInteger(kPopUp, kInterval, defaultMinutes);
}

bool ReadPopUpEnabled()
{
    return config().ReadBool(kPopUp, kEnable, false);
}

PopUpSchedule ReadPopUpSchedule(int defaultMinutes)
{
    const ProfileSnapshot file = ProfileSnapshot::Read(ConfigPath());
    return {file.ReadInteger(kPopUp, kInterval, defaultMinutes), file.ReadBool(kPopUp, kEnable, false)};
}

void WritePopUpSchedule(int minutes, bool enabled)
{
    const ProfileFile file = config();
    file.WriteInteger(kPopUp, kInterval, minutes);
    file.WriteBool(kPopUp, kEnable, enabled);
}

bool ReadWordWrap()
{
    return config().ReadBool(kWordWrap, kTaskEddit, false);
}

void WriteWordWrap(bool wrap)
{
    config().WriteBool(kWordWrap, kTaskEddit, wrap);
}

} // namespace Settings
