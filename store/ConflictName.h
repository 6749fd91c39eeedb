#pragma once

#include <QStringView>

// How sync tools name the copy they keep of a file that two machines changed
// while apart: the file's name with the tool's mark put before its last
// extension (only English marks; Dropbox translates its own).
//   Syncthing  <name>.sync-conflict-<yyyyMMdd>-<hhmmss>[-<device>].<ext>
//   Nextcloud  <name> (conflicted copy [<user> ]<yyyy-MM-dd> <hhmmss>).<ext>
//              and, from older clients, <name>_conflict-<yyyyMMdd>-<hhmmss>.<ext>
//   Dropbox    <name> (<who>'s conflicted copy <yyyy-MM-dd>[ (<n>)]).<ext>
namespace ConflictName {

// A name without its extension, split into what the copy was named after
// and the marks at its end (several when a copy was copied again). `marks`
// is empty when there is none; `original` is then the whole text.
struct Split {
    QStringView original;
    QStringView marks;
};
Split splitMarks(QStringView withoutExtension);

} // namespace ConflictName
