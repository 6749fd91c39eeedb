#pragma once

#include "store/DataFolder.h"
#include "store/ProfileFile.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

// The user's preferences in Config.cfg in the data folder, read afresh at
// every use, and the main window's place.
class Settings {
public:
    explicit Settings(const DataFolder &folder);

    // Config.cfg, or a file whose name differs from it only in letter case.
    QString configPath() const;

    struct PopUpSchedule {
        int intervalMinutes = 0;
        bool enabled = false;
    };

    // Interval readers differ in their default: the reminder timer assumes 5
    // minutes, the schedule dialog 0.
    int readPopUpInterval(int defaultMinutes) const;
    PopUpSchedule readPopUpSchedule(int defaultMinutes) const;
    // Writes Interval, then Enable.
    void writePopUpSchedule(int minutes, bool enabled) const;

    bool readWordWrap() const;
    void writeWordWrap(bool wrap) const;

    // The user's answer to starting the program at log-in while a reminder is
    // on; nothing while the question has not been asked.
    std::optional<bool> readStartAtLogIn() const;
    void writeStartAtLogIn(bool start) const;

    // How the task list is sorted: by a column, as the list names it, or in
    // the key order (no column). A value that cannot be read is the key order.
    struct ListSort {
        QString column;
        Qt::SortOrder order = Qt::AscendingOrder;

        bool operator==(const ListSort &) const = default;
    };
    ListSort readListSort() const;
    // Writes SortColumn and SortOrder together.
    void writeListSort(const ListSort &sort) const;

    // Where the main window was left: the top left corner of its frame, the
    // size inside the frame, and whether it was maximised (the place and
    // size then being those it goes back to from there). Nothing while one
    // of the four numbers is missing or unreadable, or the size is empty.
    struct WindowPlace {
        QPoint position;
        QSize size;
        bool maximized = false;

        bool operator==(const WindowPlace &) const = default;
    };
    std::optional<WindowPlace> readWindowPlace() const;
    // Writes Left, Top, Width, Height and Maximized together.
    void writeWindowPlace(const WindowPlace &place) const;

    // The CalDAV account, in [Sync]: the server address as typed, the user
    // name and the task list's full address. The password is never here.
    // A certificate the user trusted (its SHA-256 in hex) and a yes to plain
    // http hold for that server only. No account while List is empty.
    struct SyncAccount {
        QString server;
        QString user;
        QString list;
        QByteArray trustedCertificate;
        bool plainHttpAllowed = false;

        bool isSet() const { return !list.isEmpty(); }
        bool operator==(const SyncAccount &) const = default;
    };
    SyncAccount readSyncAccount() const;
    void writeSyncAccount(const SyncAccount &account) const;
    // The account ends; what the server and the tasks hold stays.
    void clearSyncAccount() const;

private:
    ProfileFile config() const;

    DataFolder folder_;
};
