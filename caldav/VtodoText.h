#pragma once

#include "caldav/TaskFields.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

struct VtodoLayout;

// What writing a task's fields into its calendar object gave.
struct VtodoWrite {
    // The object's new text; the very bytes it had when nothing changed.
    QByteArray bytes;
    // The object has no alarm at the task's due to carry the reminder's
    // acknowledgement or snooze, so that part of the fields was not written.
    bool remindedLeftOut = false;
    bool snoozedLeftOut = false;
};

// One task's calendar object as a CalDAV server holds it: a VCALENDAR with one
// VTODO. Reading takes the values through libical; writing edits the server's
// own text, rewriting only the lines of what the program owns and changed, so
// that what other clients keep there (their own properties and parameters,
// alarms, categories, relations, time zones) comes back byte for byte.
class VtodoText {
public:
    // Larger objects are refused unread: a server's text is untrusted.
    static constexpr qsizetype kMaxBytes = 1024 * 1024;

    // The object in `bytes`, or nothing (with `refusal`, when given, saying
    // why) for text that is too large, malformed, or not exactly one VTODO
    // with a UID.
    static std::optional<VtodoText> read(const QByteArray &bytes, QString *refusal = nullptr);

    // A new object for a task made here, stamped with `now`. An empty uid
    // gets a new one.
    static VtodoWrite created(const TaskFields &fields, const QDateTime &now);

    const QByteArray &bytes() const { return bytes_; }
    const TaskFields &fields() const { return fields_; }
    // Whether an alarm comes at the task's due, which reminded and snoozed
    // are written to.
    bool hasAlarmAtDue() const;

    // The object with `fields` written into it at `now`. Fields equal to
    // fields() give bytes() back unchanged; the uid stays the object's.
    VtodoWrite withFields(const TaskFields &fields, const QDateTime &now) const;

private:
    VtodoText(QByteArray bytes, TaskFields fields, std::shared_ptr<const VtodoLayout> layout);

    QByteArray bytes_;
    TaskFields fields_;
    std::shared_ptr<const VtodoLayout> layout_;
};
