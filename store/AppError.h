#pragma once

#include <QString>

#include <stdexcept>

// An error the user is told about. Its message is shown as it stands in the
// application's error box.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message);
    const QString &message() const { return message_; }

    // The errors the file layer raises, worded as users of the program know them.
    static AppError unableToWrite(const QString &path);
    static AppError cannotOpenFile(const QString &path, const QString &systemText);
    static AppError cannotCreateFile(const QString &path, const QString &systemText);
    static AppError cannotRemoveFile(const QString &path, const QString &systemText);

    // The system's text for an errno value, e.g. "Permission denied".
    // An error number of the program's own: the name is there, but as a
    // FIFO, socket or device, which the program never reads from.
    static constexpr int kNotARegularFile = -2;
    static QString systemText(int errorNumber);

private:
    QString message_;
};
