#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The user's trash as the freedesktop.org trash lays it out
// ($XDG_DATA_HOME/Trash, with files/ and info/), which file managers show
// and restore from. A file goes in under a name of the program's choosing,
// so that a person sees what it was; its .trashinfo keeps where it came
// from. Only a file on the trash's own file system goes in: a rename, never
// a copy.
class Trash {
public:
    // The user's own trash folder.
    static QString homeFolder();
    explicit Trash(QString folder = homeFolder());

    const QString &folder() const { return folder_; }

    // Where the trash keeps one file: the file itself and its .trashinfo.
    struct Entry {
        QString file;
        QString info;

        bool operator==(const Entry &) const = default;
    };

    // One file to put in: it goes in as "<stem><suffix>", or as
    // "<stem> 2<suffix>", "<stem> 3<suffix>"... where that name is taken.
    struct Item {
        QString path;
        QString stem;
        QString suffix;
    };

    // Puts the files in, named alike: each under the same stem and number,
    // so that files that belong together stay together. Each item's entry,
    // or nothing where it did not go in (no trash, another file system, an
    // error, which is logged); that file is then where it was.
    QList<std::optional<Entry>> moveIn(const QList<Item> &items, const QDateTime &deletedAt) const;

    // Takes a file back out to `path`, and its .trashinfo with it, unless
    // something is at `path` already. False with the system's reason when
    // it cannot.
    static bool moveOut(const Entry &entry, const QString &path, QString *reason);
    // Forgets an entry: the file and its .trashinfo go.
    static void remove(const Entry &entry);

    // A name made of any text that is safe as a file's name: no '/', no
    // leading '.', no control characters, no blanks around it, at most
    // kMostNameBytes bytes in UTF-8. Empty when nothing of the text is left.
    static QString safeName(const QString &text);
    static constexpr int kMostNameBytes = 120;

    // The .trashinfo text for a file at `path` deleted at that time.
    static QByteArray infoText(const QString &path, const QDateTime &deletedAt);

private:
    bool ready() const;

    QString folder_;
};
