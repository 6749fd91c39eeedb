#pragma once

#include <QString>

// The user's preferences in Config.cfg beside the executable, read afresh at
// every use.
namespace Settings {

// Config.cfg, or a file whose name differs from it only in letter case.
QString ConfigPath();

struct PopUpSchedule {
    int intervalMinutes = 0;
    bool enabled = false;
};

// Interval readers differ in their default: the reminder timer assumes 5
// minutes, the schedule dialog 0.
int ReadPopUpInterval(int defaultMinutes);
bool ReadPopUpEnabled();
PopUpSchedule ReadPopUpSchedule(int defaultMinutes);
// Writes Interval, then Enable.
void WritePopUpSchedule(int minutes, bool enabled);

bool ReadWordWrap();
void WriteWordWrap(bool wrap);

} // namespace Settings
