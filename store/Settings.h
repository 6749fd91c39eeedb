#pragma once

#include <QString>

#include <optional>

// The user's preferences in Config.cfg in the data folder, read afresh at
// every use.
namespace Settings {

// Config.cfg, or a file whose name differs from it only in letter case.
QString configPath();

struct PopUpSchedule {
    int intervalMinutes = 0;
    bool enabled = false;
};

// Interval readers differ in their default: the reminder timer assumes 5
// minutes, the schedule dialog 0.
int readPopUpInterval(int defaultMinutes);
PopUpSchedule readPopUpSchedule(int defaultMinutes);
// Writes Interval, then Enable.
void writePopUpSchedule(int minutes, bool enabled);

bool readWordWrap();
void writeWordWrap(bool wrap);

// The user's answer to starting the program at log-in while a reminder is
// on; nothing while the question has not been asked.
std::optional<bool> readStartAtLogIn();
void writeStartAtLogIn(bool start);

} // namespace Settings
