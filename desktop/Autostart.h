#pragma once

#include <QByteArray>
#include <QString>

// The XDG autostart entry that starts the program when the user logs in:
// $XDG_CONFIG_HOME/autostart/<desktop id>.desktop. The program writes it only
// when told to (the user said yes), and removes only an entry it wrote: one
// that carries the program's own key. A user's own entry of that name, or a
// link there, is never touched.
namespace Autostart {

// Where the entry lives.
QString entryPath();

// The Exec value that starts the program minimised, as a desktop entry holds
// it: the path quoted where it must be, "%" doubled, and escaped as a string.
QString execValue(const QString &program);

// The whole entry for the program.
QByteArray entryFor(const QString &program);

// The entry at the path is a file this program wrote.
bool isOurs(const QString &path);

// Keeps the entry in step with the user's wish. Wanted, the entry for the
// program is written, unless a user's own entry is there or the desktop's
// settings have switched ours off. Not wanted, an entry of ours that starts
// this program is removed; one that starts another copy is left to it.
// Throws when the entry cannot be written or removed. The entry's temporary
// file is noted in `noteFolder` while it exists (FileIo::writeBytesNotedIn).
void keep(bool wanted, const QString &program, const QString &noteFolder);

} // namespace Autostart
