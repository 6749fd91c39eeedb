/*
 * Reads tasks' details on a std::async thread, folds them for the filter and posts them in shares
 * to this object's thread, where the signals go out. Each start ends the run before it and takes a
 * new run number, by which shares still queued from an older run are dropped.
 */
#include "tasklist/DetailsReader.h"

#include "store/TaskStore.h"
#include "store/TextLines.h"
#include "tasklist/SearchText.h"

namespace {

// A share takes the window's thread about a millisecond to take in.
constexpr qsizetype kShare = 2000;

} // namespace

DetailsReader::DetailsReader(const TaskStore &store, QObject *parent) : QObject(parent), store_(store) {}

DetailsReader::~DetailsReader()
{
    stop();
}

// The flag is lowered only after the wait; lowered sooner, the old loop could miss it and read on.
void DetailsReader::stop()
{
    stopping_ = true;
    if (work_.valid())
        work_.wait();
    stopping_ = false;
    reading_ = false;
}

void DetailsReader::start(QList<Wanted> wanted)
{
    stop();
    reading_ = true;
    const quint64 run = ++run_;
    work_ = std::async(std::launch::async, [this, run, wanted = std::move(wanted)] {
        QList<Read> share;
        share.reserve(kShare);
        const auto hand = [this, run](QList<Read> read, bool last) {
            QMetaObject::invokeMethod(
                this,
                [this, run, read = std::move(read), last] {
                    if (run != run_)
                        return; // a later start took over
                    if (!read.isEmpty())
                        emit shareRead(read);
                    if (last) {
                        reading_ = false;
                        emit finished();
                    }
                },
                Qt::QueuedConnection);
        };
        for (const Wanted &task : wanted) {
            if (stopping_)
                return;
            // Details that cannot be read count as empty, so the task still comes back with its
            // stamp.
            const QByteArray bytes = store_.tryReadDetails(task.key).value_or(QByteArray());
            share.append({task.key, task.stamp, SearchText::fold(TextLines::editorTextFromFile(bytes))});
            if (share.size() == kShare) {
                hand(std::exchange(share, {}), false);
                share.reserve(kShare);
            }
        }
        // Sent even when empty, as after exactly 4000 tasks, since finished() depends on it.
        hand(std::move(share), true);
    });
}
