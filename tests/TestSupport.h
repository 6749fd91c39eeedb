#pragma once

#include "store/ProgramFolder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// A temporary folder that the program takes for the folder of its executable.
// The user's data folder (and with it the trash) is its "xdg-data" folder.
class ProgramFolderFixture {
public:
    ProgramFolderFixture() : dataHome_(qgetenv("XDG_DATA_HOME"))
    {
        setProgramFolderForTesting(dir_.path());
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("xdg-data")));
    }
    ~ProgramFolderFixture()
    {
        setProgramFolderForTesting(QString());
        if (dataHome_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHome_);
    }
    ProgramFolderFixture(const ProgramFolderFixture &) = delete;
    ProgramFolderFixture &operator=(const ProgramFolderFixture &) = delete;

    QString path(const QString &relative = QString()) const { return dir_.path() + '/' + relative; }
    bool isValid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
    QByteArray dataHome_;
};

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

inline bool ranAsUnprivilegedChild()
{
    if (runningUnprivileged())
        return false;
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag())
        function += ':' + QString::fromLocal8Bit(tag);
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                 QStringLiteral("--"), QCoreApplication::applicationFilePath(), function});
    const bool finished = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        QTest::qFail(("unprivileged run failed:\n" + output).constData(), __FILE__, __LINE__);
    return true;
}
