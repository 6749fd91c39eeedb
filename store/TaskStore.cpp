/*
 * Keeps tasks as pairs of files in the Tasks folder: a profile ending in .tsk, whose name is the
 * task's key, and a details file with .des appended. Names are taken apart as text to tell tasks,
 * details and sync tools' conflict copies from each other, and listing, status, reading and
 * deletion share that parsing. Saving a whole task prepares the new files before it puts them in
 * place. Deletion returns a record of the files it took away, from which restoreTask brings them
 * back. No task is held between calls: each one goes to the folder again.
 */
#include "store/TaskStore.h"

#include "store/Logging.h"
#include "store/AppError.h"
#include "store/ConflictName.h"
#include "store/DataFolder.h"
#include "store/FileReplacement.h"
#include "store/Priority.h"
#include "store/ProfileFile.h"
#include "store/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// These names are the format on disk: with one of them changed, the values or files written under
// the old name are no longer found.
constexpr QLatin1StringView kSection("Task");
constexpr QLatin1StringView kTitle("Title");
constexpr QLatin1StringView kCompleted("Completed");
constexpr QLatin1StringView kPriority("Priority");
constexpr QLatin1StringView kDue("Due");
constexpr QLatin1StringView kRepeat("Repeat");
constexpr QLatin1StringView kReminded("Reminded");
constexpr QLatin1StringView kSnoozed("Snoozed");
constexpr QLatin1StringView kUid("Uid");
constexpr QLatin1StringView kTaskSuffix(".tsk");
constexpr QLatin1StringView kDetailsSuffix(".des");

constexpr QByteArrayView bytesOf(QLatin1StringView name)
{
    return {name.data(), name.size()};
}

// Works on the raw bytes of a directory entry, so that the listing can drop foreign names before
// decoding them. Letter case is ignored, as in isProfileName.
bool hasTaskSuffix(const char *name, size_t length)
{
    return length >= 4 && qstrnicmp(name + length - 4, 4, kTaskSuffix.data(), 4) == 0;
}

// Lock files, partial downloads and backups of sync tools, office suites and
// editors ("~$name", "~syncthing~name.tmp", ".~lock.name#", ".#name").
bool isToolsOwnName(QStringView name)
{
    return name.startsWith(QLatin1Char('~')) || name.startsWith(QLatin1StringView(".~"))
        || name.startsWith(QLatin1StringView(".#"));
}

// The suffix alone is no name: something must stand before it. Conflict copies of profile files
// pass too, as they also end in .tsk.
bool isProfileName(QStringView name)
{
    return name.size() > kTaskSuffix.size() && name.endsWith(kTaskSuffix, Qt::CaseInsensitive)
        && !isToolsOwnName(name);
}

// A name the listing may take for a details file's conflict copy.
bool mayBeDetailsCopy(const char *name, size_t length)
{
    // A cheap test ahead of the full parse in conflictCopyOf. The ending must match in letter
    // case, and the word may stand anywhere in the name.
    return length > 4 && std::memcmp(name + length - 4, kDetailsSuffix.data(), 4) == 0
        && ::memmem(name, length, "conflict", 8) != nullptr;
}

// Folders and links that lead out of the folder are no tasks. Fills in the
// file's status (of the link's target for a link) when asked for.
bool isTaskEntry(int folderFd, const QByteArray &folder, const dirent *entry, FileStatus *status)
{
    // The directory entry itself says it is a regular file, so no stat is spent on it. Links, and
    // entries whose type the file system does not tell (DT_UNKNOWN), go on to fstatat.
    if (entry->d_type == DT_REG && !status)
        return true;
    struct stat info {};
    // With no flags, fstatat follows a link, so a link is judged by its target, and one that leads
    // nowhere fails here.
    if (::fstatat(folderFd, entry->d_name, &info, 0) != 0 || S_ISDIR(info.st_mode))
        return false;
    // A FIFO, socket or device named like a task is never opened.
    if (!S_ISREG(info.st_mode)) {
        qCWarning(storeLog, "Passed over %s/%s: not a regular file", folder.constData(), entry->d_name);
        return false;
    }
    if (status)
        *status = FileIo::statusOf(info);
    return entry->d_type == DT_REG || !FileIo::leadsOutside(folder + '/' + entry->d_name, QFile::decodeName(folder));
}

} // namespace

// The clock gives new tasks their keys and is handed to the trash as the time of a deletion;
// without one from the caller, it is the system's current time.
TaskStore::TaskStore(const DataFolder &folder, std::function<QDateTime()> clock)
    : folder_(folder), clock_(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
{
}

QString TaskStore::filePath(const QString &name) const
{
    return folder_.tasksFolder() + QLatin1Char('/') + name;
}

// The suffix is added, not exchanged: the key "a.tsk" has its details in "a.tsk.des".
QString TaskStore::detailsPath(const QString &key) const
{
    return filePath(key) + kDetailsSuffix;
}

// The status of a file of the Tasks folder that the program may read: a
// regular file, not a link out of the folder or to nowhere.
std::optional<FileStatus> TaskStore::fileStatus(const QString &name) const
{
    const QByteArray path = QFile::encodeName(filePath(name));
    struct stat info {};
    // stat follows links, so a link to nowhere fails at once, and leadsOutside is asked only about
    // regular files that exist.
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)
        || FileIo::leadsOutside(path, folder_.tasksFolder()))
        return std::nullopt;
    return FileIo::statusOf(info);
}

// The details copy a profile file's copy shows, when there is one.
std::optional<QString> TaskStore::pairedDetails(const QString &profileCopy) const
{
    // The first name that exists wins, so the order of detailsCopyNames decides which of two
    // details copies belongs to the profile's copy.
    for (const QString &name : detailsCopyNames(profileCopy)) {
        if (fileStatus(name))
            return name;
    }
    return std::nullopt;
}

// The file whose bytes are the details a key of the list shows.
QString TaskStore::detailsFileOf(const QString &key) const
{
    // A details copy shows itself. A profile file's copy shows the details copy paired with it or,
    // without one, the details of the task it is a copy of. Any other key shows its own details
    // file.
    if (const std::optional<ConflictCopy> copy = conflictCopyOf(key)) {
        if (copy->isDetails)
            return key;
        return pairedDetails(key).value_or(copy->taskKey + kDetailsSuffix);
    }
    return key + kDetailsSuffix;
}


// A folder that cannot be opened gives an empty list, not an error. Plain details files are not
// listed, since they are reached through their task's key; only conflict copies of them are.
QList<TaskStore::TaskFile> TaskStore::listTaskFiles(bool withStatus) const
{
    const QByteArray folder = QFile::encodeName(folder_.tasksFolder());
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return {};
    QList<TaskFile> files;
    while (const dirent *entry = ::readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        const QByteArrayView name(entry->d_name, qsizetype(length));
        const bool isDetailsCopy = !hasTaskSuffix(entry->d_name, length) && mayBeDetailsCopy(entry->d_name, length);
        FileStatus status;
        // A details copy gets its status even when the caller wants none: TaskFolderCache keeps it
        // for copies listed on their own, and readTask could not supply it, as it opens the task's
        // profile instead of the copy.
        if ((!isDetailsCopy && !hasTaskSuffix(entry->d_name, length))
            || !isTaskEntry(::dirfd(dir), folder, entry, withStatus || isDetailsCopy ? &status : nullptr))
            continue;
        // A name that is not valid text in the locale's encoding could not be
        // opened again by its decoded name, so it is no task of ours. ASCII,
        // as our own names are, reads the same in every encoding.
        const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return uchar(c) < 0x80; });
        QString key = ascii ? QString::fromLatin1(name) : QFile::decodeName(name.toByteArray());
        if ((!ascii && QFile::encodeName(key) != name) || isToolsOwnName(key))
            continue;
        if (isDetailsCopy) {
            // The quick test only looked for a word, so the parse decides: "conflict notes.des"
            // gets this far, but holds no .tsk and is dropped.
            const std::optional<ConflictCopy> copy = conflictCopyOf(key);
            if (!copy || !copy->isDetails)
                continue;
        }
        files.append({std::move(key), status, isDetailsCopy});
    }
    ::closedir(dir);
    // readdir gives no order. TaskFolderCache builds on this one and sorts again only after it has
    // added details copies as entries of their own.
    std::sort(files.begin(), files.end(), [](const TaskFile &a, const TaskFile &b) { return a.key < b.key; });
    return files;
}

// Gives a status only to names that are entries of the list: profile files, copies of them, and
// details copies that stand alone. TaskFolderCache::refresh takes nothing to mean that the entry
// is gone.
std::optional<FileStatus> TaskStore::taskFileStatus(const QString &key) const
{
    if (isProfileName(key))
        return fileStatus(key);
    const std::optional<ConflictCopy> copy = conflictCopyOf(key);
    if (!copy || !copy->isDetails)
        return std::nullopt;
    // If both "a.tsk<marks>.des" and "a<marks>.tsk.des" lie beside "a<marks>.tsk", the first is
    // the paired one and gets no status here, while the second stays an entry of its own.
    const std::optional<FileStatus> status = fileStatus(key);
    // The details of a profile file's copy are no entry of their own.
    if (status && fileStatus(copy->profileCopy) && pairedDetails(copy->profileCopy) == key)
        return std::nullopt;
    return status;
}

// Goes by the name alone, whether or not the file exists. "a.tsk" and "a.tsk.des" both give the
// key "a.tsk", the second marked as details; "a.tsk<marks>.des" gives "a<marks>.tsk", the profile
// copy it would pair with.
std::optional<TaskStore::TaskFileName> TaskStore::taskOfFileName(const QString &name)
{
    if (isProfileName(name))
        return TaskFileName{name, false};
    if (name.endsWith(kDetailsSuffix) && !isToolsOwnName(name)) {
        const QString key = name.chopped(kDetailsSuffix.size());
        if (isProfileName(key))
            return TaskFileName{key, true};
        if (const std::optional<ConflictCopy> copy = conflictCopyOf(name))
            return TaskFileName{copy->profileCopy, true};
    }
    return std::nullopt;
}

// The marks stand before .tsk or, in a details file's name, also between .tsk and .des, so both
// places are split. "a<marks>.tsk", "a.tsk<marks>.des" and "a<marks>.tsk.des" all give the task
// key "a.tsk" and the profile copy "a<marks>.tsk". A name with marks in neither place is no copy.
std::optional<TaskStore::ConflictCopy> TaskStore::conflictCopyOf(const QString &name)
{
    if (isToolsOwnName(name))
        return std::nullopt;
    const bool isDetails = name.endsWith(kDetailsSuffix);
    QStringView profile(name);
    QStringView detailsMarks;
    if (isDetails) {
        const ConflictName::Split split = ConflictName::splitMarks(profile.chopped(kDetailsSuffix.size()));
        profile = split.original;
        detailsMarks = split.marks;
    }
    if (profile.size() <= kTaskSuffix.size() || !profile.endsWith(kTaskSuffix, Qt::CaseInsensitive))
        return std::nullopt;
    const ConflictName::Split split = ConflictName::splitMarks(profile.chopped(kTaskSuffix.size()));
    if (split.marks.isEmpty() && detailsMarks.isEmpty())
        return std::nullopt;
    // Taken from the name, not from kTaskSuffix, so that a copy ending in ".TSK" leads to a task
    // key in the same letter case.
    const QString suffix = profile.last(kTaskSuffix.size()).toString();
    const QString original = split.original.toString();
    return ConflictCopy{original + suffix, original + split.marks.toString() + detailsMarks.toString() + suffix,
                        isDetails};
}

bool TaskStore::isConflictCopy(const QString &key)
{
    return conflictCopyOf(key).has_value();
}

QString TaskStore::taskKeyOf(const QString &key)
{
    const std::optional<ConflictCopy> copy = conflictCopyOf(key);
    return copy ? copy->taskKey : key;
}

// Gives names only, whether or not such files exist, and in order of rank: pairedDetails and
// TaskFolderCache both take the first one present. A plain task or a details copy gives an empty
// list.
QStringList TaskStore::detailsCopyNames(const QString &profileCopy)
{
    const std::optional<ConflictCopy> copy = conflictCopyOf(profileCopy);
    if (!copy || copy->isDetails)
        return {};
    // "<task><marks>.tsk" -> "<task>.tsk<marks>.des", then "<task><marks>.tsk.des".
    const qsizetype stem = copy->taskKey.size() - kTaskSuffix.size();
    // The copy's name is longer than the task's by just the marks. With "-XX" for the marks,
    // "a.tsk" has 5 characters and "a-XX.tsk" 8: the stem is 1 long, and the 3 characters after it
    // are the marks.
    const QString marks = profileCopy.sliced(stem, profileCopy.size() - copy->taskKey.size());
    return {copy->taskKey + marks + kDetailsSuffix, profileCopy + kDetailsSuffix};
}

// Conflict copies of profile files are among the keys; only those of details files are left out.
QStringList TaskStore::enumerateTasks() const
{
    QStringList keys;
    for (const TaskFile &file : listTaskFiles(false)) {
        if (!file.isDetailsCopy)
            keys.append(file.key);
    }
    return keys;
}

// A profile that cannot be read is no error here: it comes as empty bytes, and the record then has
// its key and the defaults.
TaskRecord TaskStore::readTask(const QString &key, FileStatus *status) const
{
    return taskFromProfile(key, readProfileBytes(key, status));
}

QByteArray TaskStore::readProfileBytes(const QString &key, FileStatus *status) const
{
    // A details file's copy shows its task's profile, a profile file its own.
    const std::optional<ConflictCopy> copy = isProfileName(key) ? std::nullopt : conflictCopyOf(key);
    // For a details copy, the status handed back therefore belongs to the task's profile, the file
    // that is read, and not to the copy.
    const QString profileFile = copy ? copy->taskKey : key;
    return FileIo::tryReadBytesInside(filePath(profileFile), folder_.tasksFolder(), nullptr, status)
        .value_or(QByteArray());
}

TaskRecord TaskStore::taskFromProfile(const QString &key, const QByteArray &bytes)
{
    // Read at every start for every task, hence one pass for all the keys.
    static constexpr std::array<QByteArrayView, 8> kKeys{bytesOf(kTitle),  bytesOf(kCompleted), bytesOf(kPriority),
                                                         bytesOf(kDue),    bytesOf(kRepeat),    bytesOf(kReminded),
                                                         bytesOf(kSnoozed), bytesOf(kUid)};
    // The enumerators index values, which is filled in the order of kKeys, so both lists must keep
    // the same order: a key added to one needs the same place in the other.
    enum { Title, Completed, Priority, Due, Repeat, Reminded, Snoozed, Uid };
    std::array<std::optional<QByteArrayView>, kKeys.size()> values;
    const ProfileSnapshot profile(bytes);
    profile.readValues(bytesOf(kSection), kKeys, values);
    // The values are views; this turns one into a string that the record can keep, and leaves a
    // missing key as nothing.
    const auto text = [&values](int which) -> std::optional<QString> {
        return values[which] ? std::optional(ProfileSnapshot::textOf(*values[which])) : std::nullopt;
    };
    TaskRecord task;
    task.key = key;
    task.title = text(Title).value_or(QString());
    // A missing key means pending, and a number other than 0 means completed.
    task.completed = values[Completed] && ProfileSnapshot::parseInteger(*values[Completed], 0) != 0;
    task.priority = text(Priority).value_or(Priorities::nameOf(Priorities::kDefault));
    // From here on a missing key stays unset instead of becoming an empty text, so that
    // profileWith can tell the two apart when the task is written back.
    task.due = text(Due);
    task.repeat = text(Repeat);
    task.reminded = text(Reminded);
    task.snoozed = text(Snoozed);
    task.uid = text(Uid);
    return task;
}

// Tells a task without details from details that cannot be read: the first gives empty bytes, the
// second throws, so that a caller does not take an unreadable file for an empty one.
QByteArray TaskStore::readDetails(const QString &key) const
{
    const QString path = filePath(detailsFileOf(key));
    int error = 0;
    if (std::optional<QByteArray> bytes = FileIo::tryReadBytesInside(path, folder_.tasksFolder(), &error))
        return *std::move(bytes);
    // No details file (or a folder in its place): a task with empty details.
    if (error == ENOENT || error == EISDIR)
        return {};
    if (error == AppError::kNotARegularFile)
        qCWarning(storeLog, "Passed over %s: not a regular file", qPrintable(path));
    throw AppError::cannotOpenFile(path, AppError::systemText(error));
}

// For callers that can go on without the details: the error goes to the log, and the result is
// nothing, which differs from the empty bytes of a task without a details file.
std::optional<QByteArray> TaskStore::tryReadDetails(const QString &key) const
{
    try {
        return readDetails(key);
    } catch (const AppError &error) {
        qCWarning(storeLog, "%s", qPrintable(error.message()));
        return std::nullopt;
    }
}

// The key is the clock's time down to the millisecond: 14:07:09.012 gives a name ending in
// "140709012.tsk", and if that is taken, "140709013.tsk" is tried next. Nothing is created here,
// so a key counts as taken only once its file is written.
QString TaskStore::newKey() const
{
    QDateTime time = clock_();
    for (;;) {
        const QString key = time.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + kTaskSuffix;
        struct stat info {};
        // lstat does not follow links, so a name held by a link to nowhere also counts as taken.
        if (::lstat(QFile::encodeName(filePath(key)).constData(), &info) != 0)
            return key; // no file by that name (or no folder to hold one)
        time = time.addMSecs(1);
    }
}

// The profile file's new text, or nothing when it holds the task already.
std::optional<QByteArray> TaskStore::profileWith(const TaskRecord &task) const
{
    const QString folder = folder_.tasksFolder();
    const QString profile = filePath(task.key);
    // Keys of details copies end in .des and are refused here, as is a profile that is a link out
    // of the folder: such a copy can be listed and read, but not saved.
    if (!isProfileName(task.key) || FileIo::leadsOutside(QFile::encodeName(profile), folder))
        throw AppError::unableToWrite(profile);
    QList<std::pair<QString, QString>> values{{kTitle, task.title},
                                              {kCompleted, task.completed ? QStringLiteral("1") : QStringLiteral("0")},
                                              {kPriority, task.priority}};
    QStringList removed;
    // An unset value takes its key out of the file. Left out of both lists, an old Reminded or
    // Snoozed would outlive the reset that TaskCompletion::completed makes.
    for (const auto &[name, value] : {std::pair{kDue, &task.due}, std::pair{kRepeat, &task.repeat},
                                      std::pair{kReminded, &task.reminded}, std::pair{kSnoozed, &task.snoozed},
                                      std::pair{kUid, &task.uid}}) {
        if (*value)
            values.append({name, **value});
        else
            removed.append(name);
    }
    return ProfileFile(profile, folder).contentWith(kSection, values, removed);
}

void TaskStore::writeTask(const TaskRecord &task, const QString &detailsText) const
{
    const QString folder = folder_.tasksFolder();
    // The first save may come before the folder exists; mkpath does nothing when it is there.
    QDir().mkpath(folder);
    const QString profile = filePath(task.key);
    const QString details = detailsPath(task.key);
    // Both new files are written and synced before either replaces its old
    // file, so a failure leaves the task as it was.
    const std::optional<QByteArray> profileBytes = profileWith(task);
    // Unchanged details stay untouched: rewritten, they would clash with a
    // change another machine made to them meanwhile.
    const std::optional<QByteArray> oldDetails = FileIo::tryReadBytesInside(details, folder);
    const QByteArray detailsBytes = TextLines::fileBytesFromEditor(detailsText, oldDetails.value_or(QByteArray()));
    // A missing details file differs even from empty bytes, so the first save of a task with empty
    // details still creates the file.
    const bool detailsChanged = oldDetails != detailsBytes;
    FileReplacement newProfile(profile, folder);
    FileReplacement newDetails(details, folder);
    QString reason;
    if (profileBytes && !newProfile.prepare(*profileBytes, &reason))
        throw AppError::unableToWrite(profile);
    if (detailsChanged && !newDetails.prepare(detailsBytes, &reason))
        throw AppError::cannotCreateFile(details, reason);
    QList<FileReplacement *> replacements;
    if (detailsChanged)
        replacements.append(&newDetails);
    if (profileBytes)
        replacements.append(&newProfile);
    // A file whose content stays the same is not in the list, and with neither changed nothing is
    // committed.
    if (!replacements.isEmpty() && !FileReplacement::commitTogether(replacements, folder, &reason))
        throw AppError::cannotCreateFile(details, reason);
}

// Saves the profile without looking at the details file. A profile that holds the task already is
// not rewritten, so its status stays as it was and a later look by TaskFolderCache finds no
// change.
void TaskStore::writeProfile(const TaskRecord &task) const
{
    const std::optional<QByteArray> bytes = profileWith(task);
    if (!bytes)
        return;
    const QString profile = filePath(task.key);
    FileReplacement replacement(profile, folder_.tasksFolder());
    QString reason;
    if (!replacement.prepare(*bytes, &reason) || !replacement.commit(&reason))
        throw AppError::unableToWrite(profile);
}

// Sets the one key without reading the task into a record first. Due, Reminded and Snoozed are not
// touched, so a repeating task does not move on by this; that takes TaskCompletion::completed and
// a save of the record it returns.
void TaskStore::setCompleted(const QString &key, bool completed) const
{
    const QString path = filePath(key);
    if (!isProfileName(key) || FileIo::leadsOutside(QFile::encodeName(path), folder_.tasksFolder()))
        throw AppError::unableToWrite(path);
    ProfileFile(path, folder_.tasksFolder()).writeBool(kSection, kCompleted, completed);
}

// Both folders are gone through, because the tasks' files lie in one and Config.cfg directly in
// the other.
void TaskStore::recoverInterruptedSaves() const
{
    FileReplacement::recoverInterrupted(folder_.tasksFolder());
    FileReplacement::recoverInterrupted(folder_.path());
}

// Returns what restoreTask needs: for each file taken away, its name, its bytes and its place in
// the trash. A file that can be neither moved to the trash nor unlinked is logged and left out, so
// the result names only files that are gone.
DeletedTask TaskStore::deleteTask(const QString &key) const
{
    // A task's own files are named after its title in the trash; a sync
    // tool's copy keeps its name there, which says what it is.
    const std::optional<ConflictCopy> copy = conflictCopyOf(key);
    QList<Trash::Item> items;
    if (copy) {
        if (!copy->isDetails) {
            // Only a details copy of its own goes with a profile's copy. Without one the copy
            // shows the task's own details (see detailsFileOf), and those must stay with the task.
            if (const std::optional<QString> details = pairedDetails(key)) {
                // Split at the last dot, the two parts make up the old name again:
                // "a.tsk<marks>.des" becomes "a.tsk<marks>" and ".des".
                const qsizetype dot = details->lastIndexOf(QLatin1Char('.'));
                items.append({filePath(*details), details->left(dot), details->mid(dot)});
            }
        }
        const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
        items.append({filePath(key), key.left(dot), key.mid(dot)});
    } else {
        const QString suffix = key.right(kTaskSuffix.size());
        QString stem = Trash::safeName(readTask(key).title);
        // A title that leaves nothing to make a file name of is replaced by the key without its
        // suffix.
        if (stem.isEmpty())
            stem = key.chopped(kTaskSuffix.size());
        // For the key "a.tsk" and the stem "Milk", the trash is asked for "Milk.tsk.des" and
        // "Milk.tsk", so the two still pair by name there.
        items = {{detailsPath(key), stem, suffix + kDetailsSuffix}, {filePath(key), stem, suffix}};
    }
    DeletedTask deleted{key, {}};
    QList<DeletedTask::File> files;
    QList<Trash::Item> present;
    for (const Trash::Item &item : std::as_const(items)) {
        // Files and links only: a folder of that name is nothing of ours.
        struct stat info {};
        // lstat looks at a link itself, so a link is taken away as a link and its target is left
        // alone.
        if (::lstat(QFile::encodeName(item.path).constData(), &info) != 0
            || !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
            continue;
        // The bytes must be read before the move, while the file is still at this path. If they
        // cannot be read, the file can come back only from the trash.
        files.append({QFileInfo(item.path).fileName(), FileIo::tryReadBytesInside(item.path, folder_.tasksFolder()),
                      std::nullopt});
        present.append(item);
    }
    const QList<std::optional<Trash::Entry>> trashed = Trash().moveIn(present, clock_());
    // files, present and trashed run in step: index i means the same file in all three.
    for (qsizetype i = 0; i < files.size(); ++i) {
        DeletedTask::File &file = files[i];
        file.trashed = trashed.at(i);
        const QByteArray path = QFile::encodeName(present.at(i).path);
        // Only a file the trash did not take is unlinked here; the bytes read above are then what
        // restoreTask has to work with.
        if (!file.trashed && ::unlink(path.constData()) != 0) {
            qCWarning(storeLog, "Cannot delete %s: %s", path.constData(), std::strerror(errno));
            continue;
        }
        deleted.files.append(std::move(file));
    }
    return deleted;
}

namespace {

// The trash still holds the file as it went.
bool trashHolds(const DeletedTask::File &file)
{
    if (!file.trashed)
        return false;
    struct stat info {};
    if (::lstat(QFile::encodeName(file.trashed->file).constData(), &info) != 0)
        return false;
    // Where no bytes could be read at the deletion, it is enough that the file is there; otherwise
    // its content must still be the same.
    return !file.bytes || FileIo::tryReadBytes(file.trashed->file) == file.bytes;
}

} // namespace

// Checks every name first, then takes what it can out of the trash, and writes the rest from the
// bytes kept in memory. As the check is over before anything is put back, a name in use by
// something else throws with the folder unchanged. With all files back already, a second call does
// nothing.
void TaskStore::restoreTask(const DeletedTask &deleted) const
{
    const QString folder = folder_.tasksFolder();
    QList<const DeletedTask::File *> missing;
    for (const DeletedTask::File &file : deleted.files) {
        const QString path = filePath(file.name);
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            missing.append(&file);
            continue;
        }
        // Back already, as from the file manager's restore.
        if (file.bytes && FileIo::tryReadBytesInside(path, folder) == file.bytes)
            continue;
        // A file with other content is not overwritten, nor is one that cannot be compared because
        // no bytes were kept.
        throw AppError::cannotCreateFile(path, AppError::systemText(EEXIST));
    }
    if (missing.isEmpty())
        return;
    QDir().mkpath(folder);
    // Out of the trash, a file comes back as it went, its mode and times too.
    QList<const DeletedTask::File *> fromMemory;
    for (const DeletedTask::File *file : std::as_const(missing)) {
        QString reason;
        if (trashHolds(*file)) {
            // A failed move is not the end: the bytes kept at the deletion are tried next.
            if (Trash::moveOut(*file->trashed, filePath(file->name), &reason))
                continue;
            qCWarning(storeLog, "Cannot take %s out of the trash: %s", qPrintable(file->trashed->file),
                      qPrintable(reason));
        }
        if (file->bytes)
            fromMemory.append(file);
        else
            qCWarning(storeLog, "Cannot bring back %s: neither the trash nor the program has it",
                      qPrintable(filePath(file->name)));
    }
    // The vector owns the replacements through pointers, so the raw pointers in commits stay valid
    // when it grows and moves its elements.
    std::vector<std::unique_ptr<FileReplacement>> replacements;
    QList<FileReplacement *> commits;
    QString reason;
    for (const DeletedTask::File *file : std::as_const(fromMemory)) {
        const QString path = filePath(file->name);
        replacements.push_back(std::make_unique<FileReplacement>(path, folder));
        // All are prepared before the commit, so a failure here puts none of them in place; files
        // already taken out of the trash stay back.
        if (!replacements.back()->prepare(*file->bytes, &reason))
            throw AppError::cannotCreateFile(path, reason);
        commits.append(replacements.back().get());
    }
    if (!commits.isEmpty() && !FileReplacement::commitTogether(commits, folder, &reason))
        throw AppError::cannotCreateFile(filePath(fromMemory.first()->name), reason);
    // The trash's copy of a file that is back would be offered a second time.
    for (const DeletedTask::File *file : std::as_const(fromMemory)) {
        // Asked again right before the removal, so that an entry goes only while it still holds
        // this file as it was deleted.
        if (trashHolds(*file))
            Trash::remove(*file->trashed);
    }
}
