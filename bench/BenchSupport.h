#pragma once

#include "store/FileIo.h"
#include "store/DataFolder.h"
#include "store/TaskStore.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>

#include <benchmark/benchmark.h>

// A data folder holding `count` tasks, each with a few lines of details;
// every fifth task is completed and every third one High. The folder is the
// one testFolder() and testStore() give when made and whenever use() is called.
class TaskFolder {
public:
    // How the titles are written: by the program (UTF-8), or in the
    // Windows-1252 code page as files made on Windows hold them.
    enum class Titles { Ascii, Utf8Accents, Windows1252 };

    explicit TaskFolder(int count, Titles titles = Titles::Ascii) : folder_(dir_.path()), store_(folder_)
    {
        use();
        QDir().mkpath(folder_.tasksFolder());
        // Written as the program writes them, without its syncs, so that
        // large folders are made quickly.
        for (int i = 0; i < count; ++i) {
            const QString key = QStringLiteral("2024%1.tsk").arg(i, 13, 10, QLatin1Char('0'));
            const QString title = titles == Titles::Ascii
                ? QStringLiteral("Task number %1 with a title of usual length").arg(i)
                : QStringLiteral("T\u00e2che num\u00e9ro %1 \u00e0 faire, caf\u00e9 cr\u00e8me").arg(i);
            const QString profile = QStringLiteral("[Task]\r\nTitle=%1\r\nCompleted=%2\r\nPriority=%3\r\n")
                                        .arg(title, i % 5 == 0 ? QStringLiteral("1") : QStringLiteral("0"),
                                             i % 3 == 0 ? QStringLiteral("High") : QStringLiteral("Normal"));
            writePlainly(store_.filePath(key),
                         titles == Titles::Windows1252 ? profile.toLatin1() : profile.toUtf8());
            writePlainly(store_.detailsPath(key),
                         QStringLiteral("First line of details\r\nSecond line\r\nThird line of task %1").arg(i).toUtf8());
        }
    }

    void use() const { current() = this; }
    const DataFolder &folder() const { return folder_; }
    const TaskStore &store() const { return store_; }

    static const TaskFolder *&current()
    {
        static const TaskFolder *folder = nullptr;
        return folder;
    }

    // The floor: reading the bytes of the given task files once.
    static qint64 readBytes(bool withDetails)
    {
        qint64 total = 0;
        const QDir dir(current()->folder().tasksFolder());
        for (const QString &name : dir.entryList(QDir::Files, QDir::Unsorted)) {
            if (!withDetails && name.endsWith(QLatin1String(".des")))
                continue;
            total += FileIo::tryReadBytes(dir.filePath(name)).value_or(QByteArray()).size();
        }
        return total;
    }

private:
    static void writePlainly(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    QTemporaryDir dir_;
    DataFolder folder_;
    TaskStore store_;
};

inline const TaskStore &testStore()
{
    return TaskFolder::current()->store();
}

inline const DataFolder &testFolder()
{
    return TaskFolder::current()->folder();
}

inline std::function<QDateTime()> testClock()
{
    return {};
}

// main() for benchmarks of widgets: they run offscreen.
#define TODOLIST_WIDGET_BENCHMARK_MAIN() \
    int main(int argc, char **argv) \
    { \
        qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv); \
        benchmark::Initialize(&argc, argv); \
        benchmark::RunSpecifiedBenchmarks(); \
        benchmark::Shutdown(); \
        return 0; \
    }
