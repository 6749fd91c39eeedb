#pragma once

#include <QApplication>

// The application object. Handlers report their own errors; an error that
// still escapes one is caught here and shown, so the program runs on.
class TodoApplication : public QApplication {
    Q_OBJECT

public:
    TodoApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
