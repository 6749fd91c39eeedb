#pragma once

#include "store/FileIo.h"
#include "store/ProgramFolder.h"
#include "store/TaskStore.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// A program folder holding `count` tasks, each with a few lines of details;
// every fifth task is completed and every third one High.
class TaskFolder {
public:
    explicit TaskFolder(int count)
    {
        setProgramFolderForTesting(dir_.path());
        for (int i = 0; i < count; ++i) {
            const QString key = QStringLiteral("2024%1.tsk").arg(i, 13, 10, QLatin1Char('0'));
            TaskStore::writeTask({key, QStringLiteral("Task number %1 with a title of usual length").arg(i),
                                  i % 5 == 0, i % 3 == 0 ? QStringLiteral("High") : QStringLiteral("Normal"),
                                  QStringLiteral("First line of details\nSecond line\nThird line of task %1").arg(i)});
        }
    }

    // The floor: reading the bytes of the given task files once.
    static qint64 ReadBytes(bool withDetails)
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
    QTemporaryDir dir_;
};
