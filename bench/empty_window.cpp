// The reference of the start-up benchmark: an empty Qt window of Velora's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(862, 448);
    window.show();
    return app.exec();
}
