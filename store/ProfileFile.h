#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "store/FileIo.h"

#include <optional>
#include <span>
#include <utility>

// Profile (INI) text: "[Section]" lines open sections, "Key=Value" lines
// follow. Names match without regard to case; the first of duplicate sections
// and of duplicate keys counts, and a bare "Key" line without "=" counts as
// that key with no value. Lines may end in CR LF, LF or CR, a NUL ends a name
// or a value, and a leading UTF-8 byte-order mark is skipped (and kept).
// Blanks are space, tab, VT and FF, and ^Z at the end of a line. Values that
// are not valid UTF-8 are read as Windows-1252 (files made on Windows).

// The content of a profile file read once, for reading several keys.
class ProfileSnapshot {
public:
    ProfileSnapshot() = default;
    explicit ProfileSnapshot(QByteArray content);

    // A missing or unreadable file reads as empty: every key gives its default.
    static ProfileSnapshot read(const QString &path, FileStatus *status = nullptr);

    // Reads an integer the way profile values have always been read: optional
    // leading spaces and sign, then decimal digits, or up to eight hexadecimal
    // digits after "$", "x", "X", "0x" or "0X" (80000000-FFFFFFFF are
    // negative). Anything else, trailing characters included, gives the default.
    static int parseInteger(QByteArrayView text, int defaultValue);

    // The value without the blanks around it, or nothing when the section or
    // key is missing or the key has no value.
    std::optional<QByteArray> value(const QString &section, const QString &key) const;

    // Cut to 2047 characters; the default when missing, empty when empty.
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // 0 is false, any other number true; no number gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Several keys of one section in one pass over the text: values[i] is
    // what value() gives for keys[i], as a view into this snapshot's content.
    void readValues(QByteArrayView section, std::span<const QByteArrayView> keys,
                    std::span<std::optional<QByteArrayView>> values) const;
    // A value as readString() gives it.
    static QString textOf(QByteArrayView value);

private:
    std::optional<QByteArrayView> valueView(const QString &section, const QString &key) const;

    QByteArray content_;
};

// A profile file on disk. Every read and write goes straight to the file.
class ProfileFile {
public:
    // A write may follow a symbolic link only to a file inside confineTo,
    // when that is given (see FileReplacement).
    explicit ProfileFile(QString path, QString confineTo = QString());

    const QString &fileName() const { return path_; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Writes one key, creating the file and the section when missing and
    // leaving every other line as it is; added lines take the file's own line
    // break. The value is UTF-8, but in a file made on Windows it is written
    // in Windows-1252 when it fits; when it does not, the whole file turns
    // into UTF-8 with a byte-order mark, the one form in which Windows reads
    // a profile file as UTF-8. A file with that mark stays UTF-8.
    // Writing the value the key already holds (blanks aside, and compared as
    // text) leaves the file untouched. A line break in the value is written
    // as a blank, so a value can never add lines. A section or key name that
    // one line cannot carry is refused with an error before anything is
    // written. Throws "Unable to write to <path>" when the file cannot be
    // written; the old file is then intact.
    void writeString(const QString &section, const QString &key, const QString &value) const;
    // Writes several keys of one section, in order, in a single replacement
    // of the file, so that it never holds only some of them.
    void writeStrings(const QString &section, const QList<std::pair<QString, QString>> &values) const;
    void writeInteger(const QString &section, const QString &key, int value) const;
    // The file's content with the keys written and the `removed` keys gone,
    // or nothing when the file already is so; writes nothing. Throws as the
    // writes do.
    std::optional<QByteArray> contentWith(const QString &section, const QList<std::pair<QString, QString>> &values,
                                          const QStringList &removed = {}) const;
    void writeBool(const QString &section, const QString &key, bool value) const;

    // The text of a profile after writing one key, or nothing when the key
    // already holds that value. Exposed for the benchmarks and tests.
    static std::optional<QByteArray> contentWithValue(const QByteArray &content, const QString &section,
                                                      const QString &key, const QString &value);
    // The text of a profile without one key's line (the first, in the first
    // section of that name, as reads find it), or nothing when it has none.
    static std::optional<QByteArray> contentWithoutKey(const QByteArray &content, const QString &section,
                                                       const QString &key);

private:
    QString path_;
    QString confineTo_;
};
