#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <future>

class TaskStore;

// Every task's details, read and folded as the filter compares them
// (SearchText) on a thread of its own, so that the first filtering after a
// load reads no file on the window's thread. What it read comes back to the
// window's thread a share at a time, each share small enough not to hold
// the window up.
class DetailsReader : public QObject {
    Q_OBJECT

public:
    // A task whose details to read; the stamp comes back with them, so that
    // what changed meanwhile can be told apart.
    struct Wanted {
        QString key;
        quint64 stamp = 0;
    };
    struct Read {
        QString key;
        quint64 stamp = 0;
        QString folded;
    };

    explicit DetailsReader(const TaskStore &store, QObject *parent = nullptr);
    // Stops reading, and waits for the thread.
    ~DetailsReader() override;
    DetailsReader(const DetailsReader &) = delete;
    DetailsReader &operator=(const DetailsReader &) = delete;

    // Reads these, in this order; a read still going is given up first.
    void start(QList<Wanted> wanted);
    bool isReading() const { return reading_; }

signals:
    void shareRead(const QList<DetailsReader::Read> &share);
    // Everything asked for has come.
    void finished();

private:
    void stop();

    const TaskStore &store_;
    std::atomic<bool> stopping_ = false;
    std::future<void> work_;
    bool reading_ = false;
    quint64 run_ = 0; // which start a share belongs to
};
