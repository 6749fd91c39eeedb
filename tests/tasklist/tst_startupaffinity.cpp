/*
 * Checks that a thread pins itself to one processor other than the main thread's, or stays on the
 * only one there is. Each data row may narrow the main thread's affinity mask, then a new thread
 * applies a StartUpAffinity made on the main thread and reports its own mask. On Linux a thread
 * inherits the mask of the one that made it, so the narrowing reaches the new thread too.
 */
#include "tasklist/StartUpAffinity.h"

#include <QTest>

#include <sched.h>

#include <optional>
#include <thread>

namespace {

cpu_set_t currentAffinity()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 means the calling thread, not the whole process, so the answer depends on who calls.
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        qFatal("no affinity");
    return set;
}

QList<int> processorsIn(const cpu_set_t &set)
{
    QList<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            processors.append(cpu);
    }
    return processors;
}

struct Made {
    int mainProcessor = -1;
    QList<int> threadProcessors;
};

// A thread made as the start-up threads are, with the processor this one was
// on as it was made (asked until it did not move meanwhile).
std::optional<Made> makeStartUpThread()
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int before = ::sched_getcpu();
        const StartUpAffinity affinity;
        // After a move, before may not be the processor the object was made on, so both are
        // dropped.
        if (::sched_getcpu() != before)
            continue;
        Made made{before, {}};
        // The lambda holds references to locals; the join keeps them alive and completes the write
        // before made is returned.
        std::thread([&] {
            affinity.keepToOneOtherProcessor();
            made.threadProcessors = processorsIn(currentAffinity());
        }).join();
        return made;
    }
    return std::nullopt;
}

} // namespace

class TestStartUpAffinity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { allowed_ = currentAffinity(); }
    // Runs after every row, also a failed one, so a narrowed mask does not carry over.
    void cleanup() { ::sched_setaffinity(0, sizeof allowed_, &allowed_); }
    void keepsToOneProcessorBesidesTheMainThreads_data();
    void keepsToOneProcessorBesidesTheMainThreads();

private:
    cpu_set_t allowed_;
};

void TestStartUpAffinity::keepsToOneProcessorBesidesTheMainThreads_data()
{
    QTest::addColumn<int>("processors"); // the main thread may use; 0: all it was given
    QTest::newRow("all the process was given") << 0;
    QTest::newRow("three") << 3;
    QTest::newRow("two") << 2;
    QTest::newRow("one") << 1;
}

void TestStartUpAffinity::keepsToOneProcessorBesidesTheMainThreads()
{
    QFETCH(int, processors);
    QList<int> given = processorsIn(allowed_);
    if (processors > given.size())
        QSKIP("this machine gives the test fewer processors");
    if (processors > 0) {
        // Takes the lowest numbers: of processors 0 to 7, two leaves 0 and 1.
        given = given.first(processors);
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int cpu : std::as_const(given))
            CPU_SET(cpu, &set);
        QVERIFY(::sched_setaffinity(0, sizeof set, &set) == 0);
    }
    const std::optional<Made> made = makeStartUpThread();
    QVERIFY(made);
    QVERIFY(given.contains(made->mainProcessor));
    if (given.size() == 1) {
        QCOMPARE(made->threadProcessors, given); // nowhere else to go
        return;
    }
    QCOMPARE(made->threadProcessors.size(), 1);
    QVERIFY(made->threadProcessors.first() != made->mainProcessor);
    QVERIFY(given.contains(made->threadProcessors.first()));
}

QTEST_GUILESS_MAIN(TestStartUpAffinity)
#include "tst_startupaffinity.moc"
