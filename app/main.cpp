#include "app/Application.h"
#include "app/UFrmMain.h"

int main(int argc, char **argv)
{
    TodoApplication app(argc, argv);
    TFrmMain window;
    window.show();
    return app.exec();
}
