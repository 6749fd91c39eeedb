// The floor of the start-up measure: a bare Qt window with an empty list
// view, as little as a Qt Widgets program can show.
#include <QApplication>
#include <QMainWindow>
#include <QTableView>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QTableView(&window));
    window.resize(533, 479);
    window.show();
    return app.exec();
}
