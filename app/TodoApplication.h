#pragma once

#include <QApplication>

// The application object. Handlers report their own errors; an error that
// still escapes one is caught here and shown, so the program runs on.
class TodoApplication : public QApplication {
    Q_OBJECT

public:
    TodoApplication(int &argc, char **argv);

    // The program's name, version and desktop id, which the data folder and
    // the command line need before the application object exists.
    static void setIdentity();
    static constexpr const char *kDesktopId = TODOLIST_APP_ID;

    bool notify(QObject *receiver, QEvent *event) override;
};
