#pragma once

#include "store/DataFolder.h"
#include "store/Settings.h"
#include "store/TaskStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <utility>

#include <unistd.h>

// A temporary folder that the program takes for its data folder, with the
// store and settings over it. The user's data folder (and with it the trash)
// is its "xdg-data" folder, the user's settings folder (with the autostart
// entries) its "xdg-config". While one lives, testStore(), testSettings() and
// testFolder() are its own, and testClock() its clock: the system's, unless
// a test sets another.
class DataFolderFixture {
public:
    DataFolderFixture()
        : dataHome_(qgetenv("XDG_DATA_HOME")), configHome_(qgetenv("XDG_CONFIG_HOME")),
          cacheHome_(qgetenv("XDG_CACHE_HOME")), folder_(dir_.path()),
          store_(folder_, clock()), settings_(folder_), outer_(std::exchange(current(), this))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("xdg-data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("xdg-config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(path("xdg-cache")));
    }
    ~DataFolderFixture()
    {
        current() = outer_;
        restore("XDG_DATA_HOME", dataHome_);
        restore("XDG_CONFIG_HOME", configHome_);
        restore("XDG_CACHE_HOME", cacheHome_);
    }
    DataFolderFixture(const DataFolderFixture &) = delete;
    DataFolderFixture &operator=(const DataFolderFixture &) = delete;

    QString path(const QString &relative = QString()) const { return dir_.path() + '/' + relative; }
    bool isValid() const { return dir_.isValid(); }
    const DataFolder &folder() const { return folder_; }
    const TaskStore &store() const { return store_; }
    const Settings &settings() const { return settings_; }
    // The local time the store and every window made with testClock() see.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    std::function<QDateTime()> clock()
    {
        return [this] { return clock_ ? clock_() : QDateTime::currentDateTime(); };
    }

    static DataFolderFixture *&current()
    {
        static DataFolderFixture *fixture = nullptr;
        return fixture;
    }

private:
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir dir_;
    QByteArray dataHome_;
    QByteArray configHome_;
    QByteArray cacheHome_;
    DataFolder folder_;
    std::function<QDateTime()> clock_;
    TaskStore store_;
    Settings settings_;
    DataFolderFixture *outer_;
};

inline const TaskStore &testStore()
{
    return DataFolderFixture::current()->store();
}

inline const Settings &testSettings()
{
    return DataFolderFixture::current()->settings();
}

inline const DataFolder &testFolder()
{
    return DataFolderFixture::current()->folder();
}

inline std::function<QDateTime()> testClock()
{
    return DataFolderFixture::current()->clock();
}

inline void setTestClock(std::function<QDateTime()> clock)
{
    DataFolderFixture::current()->setClock(std::move(clock));
}

inline void writeTestFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray readTestFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// File modes mean nothing to root, so tests of refused writes run their body
// again in a child process that has dropped to the user "nobody". Use as the
// first line of such a test function:
//     if (ranAsUnprivilegedChild()) return;
// The function then goes on only where the system enforces file modes.
inline bool runningUnprivileged()
{
    return ::geteuid() != 0;
}

// A copy of this test program in place that other users can run, for a child
// that drops to "nobody": the build folder may be readable by root alone.
// Empty when it cannot be made.
inline QString copyOfThisProgramForOthers(const QTemporaryDir &place)
{
    const QString copy = place.path() + QStringLiteral("/unprivileged-test");
    if (!QFile::copy(QCoreApplication::applicationFilePath(), copy)
        || !QFile::setPermissions(place.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadOther | QFile::ExeOther)
        || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther))
        return QString();
    return copy;
}

// Starts the copy of this test program running one test function as the
// user "nobody".
inline void startAsNobody(QProcess &child, const QString &copy, const QString &function)
{
    child.setWorkingDirectory(QStringLiteral("/"));
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                 QStringLiteral("--"), copy, function});
}

inline bool ranAsUnprivilegedChild()
{
    if (runningUnprivileged())
        return false;
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag())
        function += ':' + QString::fromLocal8Bit(tag);
    QTemporaryDir place;
    const QString copy = copyOfThisProgramForOthers(place);
    if (copy.isEmpty()) {
        QTest::qFail("cannot copy the test program for the unprivileged run", __FILE__, __LINE__);
        return true;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    startAsNobody(child, copy, function);
    const bool finished = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        QTest::qFail(("unprivileged run failed:\n" + output).constData(), __FILE__, __LINE__);
    return true;
}
