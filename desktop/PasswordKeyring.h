#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The sync account's password in the desktop's keyring (the Secret
// Service's default collection, or KWallet on Plasma), never in a file.
// Every call answers later, on this thread, since the keyring may ask the
// user to unlock it.
class PasswordKeyring : public QObject {
    Q_OBJECT
public:
    explicit PasswordKeyring(QObject *parent = nullptr);

    // The entry of a user on a server.
    static QString entryName(const QString &server, const QString &user);

    // The password, or nothing: no entry yet, or no keyring that serves
    // here, and then why (error).
    struct Answer {
        std::optional<QString> password;
        QString error;
    };
    void read(const QString &entry, std::function<void(const Answer &)> done);
    // Answers with nothing on success, or why it could not be kept.
    void write(const QString &entry, const QString &password, std::function<void(const Answer &)> done);
    void remove(const QString &entry);

private:
    static const QString kService;
};
