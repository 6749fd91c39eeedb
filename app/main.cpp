#include "app/Application.h"
#include "app/UFrmMain.h"

int main(int argc, char **argv)
{
    TodoApplication app(argc, argv);
    TFrmMain window;
    QObject::connect(&window, &TFrmMain::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
