/*
 * Shows one empty, titled 1024 by 700 main window and runs the event loop.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lentiko"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
