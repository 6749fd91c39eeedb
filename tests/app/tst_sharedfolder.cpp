#include "TestSupport.h"

#include "store/FolderLock.h"

#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 30000;

// Every name under `folder` with its bytes (folders as empty entries).
QMap<QString, QByteArray> contentOf(const QString &folder)
{
    QMap<QString, QByteArray> content;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        content.insert(path.mid(folder.size()), it.fileInfo().isDir() ? QByteArray("<folder>") : readTestFile(path));
    }
    return content;
}

// The process that holds the folder's lock, as the lock itself tells; 0 for none.
qint64 lockHolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder + "/" + FolderLock::kFileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    const bool asked = ::fcntl(fd, F_GETLK, &query) == 0;
    ::close(fd);
    return asked && query.l_type != F_UNLCK ? query.l_pid : 0;
}

// A copy of the program, as a user of its own and with folders of its own
// for the per-session single-instance socket, as another computer would be.
class Copy {
public:
    Copy(const QString &program, const QString &sessionFolder, bool asNobody)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LC_ALL", "C.UTF-8");
        env.remove("LANGUAGE");
        env.insert("TMPDIR", sessionFolder);
        env.insert("XDG_RUNTIME_DIR", sessionFolder);
        process_.setProcessEnvironment(env);
        process_.setWorkingDirectory("/");
        if (asNobody)
            process_.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "--", program});
        else
            process_.start(program, {});
    }
    ~Copy()
    {
        process_.kill();
        process_.waitForFinished();
    }
    qint64 processId() const { return process_.processId(); }
    // Waits for the text on the copy's error output.
    bool says(const QString &text)
    {
        QElapsedTimer timer;
        timer.start();
        while (!errors_.contains(text) && timer.elapsed() < kWaitMs && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(100);
            errors_ += QString::fromLocal8Bit(process_.readAllStandardError());
        }
        errors_ += QString::fromLocal8Bit(process_.readAllStandardError());
        return errors_.contains(text);
    }
    const QString &errors() const { return errors_; }

private:
    QProcess process_;
    QString errors_;
};

} // namespace

// Two users on this computer, or two computers, sharing one portable folder:
// the first copy keeps it, the second says who has it and touches nothing.
class TestSharedFolder : public QObject {
    Q_OBJECT

private slots:
    void secondCopyElsewhereWritesNothing_data();
    void secondCopyElsewhereWritesNothing();
};

void TestSharedFolder::secondCopyElsewhereWritesNothing_data()
{
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<QString>("says"); // %1 the first copy's process id
    QTest::newRow("another user") << true << "is in use by the user root on this computer (process %1)";
    QTest::newRow("another session, as on another computer")
        << false << "is in use by another copy of the program (process %1)";
}

void TestSharedFolder::secondCopyElsewhereWritesNothing()
{
    QFETCH(bool, asNobody);
    QFETCH(QString, says);
    if (::geteuid() != 0)
        QSKIP("starting a copy as another user needs root");
    // A portable copy in a folder that both users may write.
    QTemporaryDir shared;
    QTemporaryDir firstSession;
    QTemporaryDir secondSession;
    const QString program = shared.filePath("todolist");
    QVERIFY(QFile::copy(TODOLIST_EXECUTABLE, program));
    QVERIFY(QDir().mkpath(shared.filePath("Tasks")));
    writeTestFile(shared.filePath("Tasks/20240301090000000.tsk"), "[Task]\r\nTitle=Shared\r\nCompleted=0\r\n");
    writeTestFile(shared.filePath("Tasks/20240301090000000.tsk.des"), "Caf\xe9");
    for (const QString &path : {shared.path(), shared.filePath("Tasks"), secondSession.path()})
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x7777)));
    QVERIFY(QFile::setPermissions(program, QFileDevice::Permissions(0x5555)));

    Copy first(program, firstSession.path(), false);
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(shared.path()), first.processId(), kWaitMs);
    const QMap<QString, QByteArray> before = contentOf(shared.path());
    {
        Copy second(program, secondSession.path(), asNobody);
        QVERIFY2(second.says(says.arg(first.processId())), qPrintable(second.errors()));
    }
    QCOMPARE(contentOf(shared.path()), before);
    QCOMPARE(lockHolder(shared.path()), first.processId());
}

QTEST_GUILESS_MAIN(TestSharedFolder)
#include "tst_sharedfolder.moc"
