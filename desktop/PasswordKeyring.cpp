/*
 * Reads, writes and deletes passwords through QtKeychain, with one job per call. Each method sets
 * up its job, connects to finished and only then starts it; read() and write() hand the result to
 * the done callback when the job ends. answerOf() turns a job's error into an Answer, to which
 * read() alone adds a password.
 */
#include "desktop/PasswordKeyring.h"

#include "desktop/Logging.h"

#include <qt6keychain/keychain.h>

const QString PasswordKeyring::kService = QStringLiteral("todolist");

namespace {

PasswordKeyring::Answer answerOf(const QKeychain::Job &job)
{
    PasswordKeyring::Answer answer;
    switch (job.error()) {
    case QKeychain::NoError:
        break;
    // A missing entry is no failure: password and error both stay empty, which tells the caller
    // that nothing is stored yet.
    case QKeychain::EntryNotFound:
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        answer.error = PasswordKeyring::tr("There is no keyring on this desktop");
        break;
    default:
        // No keyring to be reached, or one that will not serve: QtKeychain's
        // own text says what it answered.
        answer.error = job.errorString();
        break;
    }
    return answer;
}

} // namespace

PasswordKeyring::PasswordKeyring(QObject *parent) : QObject(parent) {}

QString PasswordKeyring::entryName(const QString &server, const QString &user)
{
    // User "ann" on server "host" gives "ann@host"; entries already stored are found only while
    // this form stays the same.
    return user + u'@' + server;
}

void PasswordKeyring::read(const QString &entry, std::function<void(const Answer &)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(kService, this);
    // The job deletes itself after finished, so the lambda copies out what it needs and keeps no
    // pointer.
    job->setAutoDelete(true);
    // Without a keyring the job fails rather than fall back to plain text.
    job->setInsecureFallback(false);
    job->setKey(entry);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        Answer answer = answerOf(*job);
        if (job->error() == QKeychain::NoError)
            answer.password = job->textData();
        else if (job->error() != QKeychain::EntryNotFound)
            qCWarning(desktopLog).noquote() << "The keyring gave no password:" << job->errorString();
        done(answer);
    });
    job->start();
}

void PasswordKeyring::write(const QString &entry, const QString &password, std::function<void(const Answer &)> done)
{
    auto *job = new QKeychain::WritePasswordJob(kService, this);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(entry);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this, [job, done = std::move(done)] {
        const Answer answer = answerOf(*job);
        if (job->error() != QKeychain::NoError)
            qCWarning(desktopLog).noquote() << "The keyring kept no password:" << job->errorString();
        done(answer);
    });
    job->start();
}

void PasswordKeyring::remove(const QString &entry)
{
    auto *job = new QKeychain::DeletePasswordJob(kService, this);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(entry);
    connect(job, &QKeychain::Job::finished, this, [job] {
        // An entry that was not there counts as removed; other failures are only logged, as the
        // caller gets no answer.
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
            qCWarning(desktopLog).noquote() << "The keyring kept the password:" << job->errorString();
    });
    job->start();
}
