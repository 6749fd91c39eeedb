#pragma once

#include "DavTestServer.h"
#include "StoreSyncedTasks.h"

#include "caldav/SyncEngine.h"
#include "caldav/SyncMerge.h"
#include "caldav/VtodoText.h"
#include "store/DataFolder.h"
#include "store/TaskStore.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <optional>

// The sync's two ends in the tests: the phone (python3-caldav, straight at
// the server) and a desk (a data folder with the sync engine over it).

inline constexpr int kSyncWait = 300000;

// Waits for the process to end, or `ms` to pass, with the event loop
// running: a server started by the test is read meanwhile, so that its log
// never fills the pipe and holds it up.
inline bool waitForProcess(QProcess &process, int ms)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return process.state() == QProcess::NotRunning;
}

inline bool runOtherClient(const QStringList &arguments, const QByteArray &input = {}, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(TODOLIST_OTHER_CLIENT), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!waitForProcess(process, 600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << "other-client" << arguments.first() << "failed:" << process.readAllStandardError();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// A task's object as another client writes it.
inline QByteArray phoneObject(const QString &uid, const QString &summary, const QByteArray &extra = {})
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//tests//EN\r\nBEGIN:VTODO\r\nUID:" + uid.toUtf8()
        + "\r\nDTSTAMP:20240315T093000Z\r\nSUMMARY:" + summary.toUtf8() + "\r\n" + extra
        + "END:VTODO\r\nEND:VCALENDAR\r\n";
}

class Phone {
public:
    struct Object {
        QUrl href;
        QByteArray data;
        TaskFields fields;
    };

    Phone(const DavTestServer &server, const QString &listPath)
        : list_(server.url(listPath)), user_(server.userName()), password_(server.password())
    {
    }

    QUrl list() const { return list_; }
    // Every object of the list; an object that does not read as a task is
    // left out of the fields but counted.
    QList<Object> objects(bool *ok = nullptr) const
    {
        QByteArray output;
        const bool listed = runOtherClient({QStringLiteral("list"), list_.toString(), user_, password_}, {}, &output);
        if (ok)
            *ok = listed;
        QList<Object> found;
        for (const QJsonValue &value : QJsonDocument::fromJson(output).array()) {
            Object object;
            object.href = QUrl(value[QLatin1String("href")].toString());
            object.data = value[QLatin1String("data")].toString().toUtf8();
            if (const std::optional<VtodoText> text = VtodoText::read(object.data))
                object.fields = text->fields();
            found.append(object);
        }
        return found;
    }
    std::optional<Object> withUid(const QString &uid) const
    {
        for (const Object &object : objects()) {
            if (object.fields.uid == uid)
                return object;
        }
        return std::nullopt;
    }
    std::optional<Object> withTitle(const QString &title) const
    {
        for (const Object &object : objects()) {
            if (object.fields.title == title)
                return object;
        }
        return std::nullopt;
    }
    // A new task; returns its UID.
    QString add(const QString &summary, const QByteArray &extra = {}) const
    {
        const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        return save(phoneObject(uid, summary, extra)) ? uid : QString();
    }
    bool save(const QByteArray &object) const
    {
        return runOtherClient({QStringLiteral("save-todo"), list_.toString(), user_, password_}, object);
    }
    bool edit(const QUrl &href, const QStringList &edits) const
    {
        return runOtherClient({QStringLiteral("edit"), href.toString(), user_, password_},
                              edits.join(QLatin1Char('\n')).toUtf8());
    }
    bool put(const QUrl &href, const QByteArray &data) const
    {
        return runOtherClient({QStringLiteral("put"), href.toString(), user_, password_}, data);
    }
    bool remove(const QUrl &href) const
    {
        return runOtherClient({QStringLiteral("delete"), href.toString(), user_, password_});
    }

private:
    QUrl list_;
    QString user_;
    QString password_;
};

// A machine with the program on it: its data folder, and the sync engine
// over the tasks there.
class Desk {
public:
    Desk(const DavAccount &account, const QUrl &list)
        : folder_(dir_.path()), store_(folder_), tasks_(store_),
          engine_(std::make_unique<SyncEngine>(account, list, folder_, tasks_))
    {
    }

    const DataFolder &folder() const { return folder_; }
    const TaskStore &store() const { return store_; }
    StoreSyncedTasks &tasks() { return tasks_; }
    SyncEngine &engine() { return *engine_; }

    // A new task here; returns its key.
    QString add(const QString &title, const QString &details = {}, const QString &priority = QStringLiteral("Normal"))
    {
        TaskRecord task;
        task.key = store_.newKey();
        task.title = title;
        task.priority = priority;
        store_.writeTask(task, details);
        return task.key;
    }
    // One sync, started now; whether it went through.
    bool sync()
    {
        QSignalSpy finished(engine_.get(), &SyncEngine::syncFinished);
        if (!started_)
            engine_->start();
        else
            engine_->syncNow();
        started_ = true;
        if (!finished.wait(kSyncWait))
            return false;
        return finished.first().first().toBool();
    }
    // The engine stopped, as the program's end stops it, and made anew.
    void restart(const DavAccount &account, const QUrl &list)
    {
        engine_.reset();
        engine_ = std::make_unique<SyncEngine>(account, list, folder_, tasks_);
        started_ = false;
    }

    // Every task here but conflict copies.
    QList<SyncedTask> all() const
    {
        QList<SyncedTask> found;
        for (const QString &key : store_.enumerateTasks()) {
            if (TaskStore::isConflictCopy(key))
                continue;
            if (const std::optional<SyncedTask> task = tasks_.read(key))
                found.append(*task);
        }
        return found;
    }
    QStringList conflictCopies() const
    {
        QStringList copies;
        for (const QString &key : store_.enumerateTasks()) {
            if (TaskStore::isConflictCopy(key))
                copies.append(key);
        }
        return copies;
    }
    std::optional<SyncedTask> withTitle(const QString &title) const
    {
        for (const SyncedTask &task : all()) {
            if (task.record.title == title)
                return task;
        }
        return std::nullopt;
    }
    std::optional<SyncedTask> withUid(const QString &uid) const
    {
        for (const SyncedTask &task : all()) {
            if (task.record.uid == uid)
                return task;
        }
        return std::nullopt;
    }
    void write(const SyncedTask &task) { store_.writeTask(task.record, task.details); }

private:
    QTemporaryDir dir_;
    DataFolder folder_;
    TaskStore store_;
    StoreSyncedTasks tasks_;
    std::unique_ptr<SyncEngine> engine_;
    bool started_ = false;
};
