#pragma once

#include "store/FileIo.h"
#include "store/DataFolder.h"
#include "store/TaskStore.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// A program folder holding `count` tasks, each with a few lines of details;
// every fifth task is completed and every third one High. The folder becomes
// the program folder when made and whenever use() is called.
class TaskFolder {
public:
    // How the titles are written: by the program (UTF-8), or in the
    // Windows-1252 code page as files made on Windows hold them.
    enum class Titles { Ascii, Utf8Accents, Windows1252 };

    explicit TaskFolder(int count, Titles titles = Titles::Ascii)
    {
        use();
        for (int i = 0; i < count; ++i) {
            const QString key = QStringLiteral("2024%1.tsk").arg(i, 13, 10, QLatin1Char('0'));
            const QString title = titles == Titles::Ascii
                ? QStringLiteral("Task number %1 with a title of usual length").arg(i)
                : QStringLiteral("T\u00e2che num\u00e9ro %1 \u00e0 faire, caf\u00e9 cr\u00e8me").arg(i);
            TaskStore::writeTask({key, title, i % 5 == 0, i % 3 == 0 ? QStringLiteral("High") : QStringLiteral("Normal"),
                                  QStringLiteral("First line of details\nSecond line\nThird line of task %1").arg(i)});
            if (titles == Titles::Windows1252)
                rewriteAsWindows1252(TaskStore::profilePath(key));
        }
    }

    void use() const { setDataFolderForTesting(dir_.path()); }

    // The floor: reading the bytes of the given task files once.
    static qint64 readBytes(bool withDetails)
    {
        qint64 total = 0;
        const QDir dir(TaskStore::tasksFolder());
        for (const QString &name : dir.entryList(QDir::Files, QDir::Unsorted)) {
            if (!withDetails && name.endsWith(QLatin1String(".des")))
                continue;
            total += tryReadFileBytes(dir.filePath(name)).value_or(QByteArray()).size();
        }
        return total;
    }

private:
    static void rewriteAsWindows1252(const QString &path)
    {
        const QString text = QString::fromUtf8(readFileBytes(path));
        writeFileBytes(path, text.toLatin1()); // these accents are the same in both
    }

    QTemporaryDir dir_;
};
