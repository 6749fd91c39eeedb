#include "app/TodoApplication.h"
#include "app/MainWindow.h"

int main(int argc, char **argv)
{
    TodoApplication app(argc, argv);
    MainWindow window;
    QObject::connect(&window, &MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
