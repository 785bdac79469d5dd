// The least that a Qt Widgets program showing text costs: one 700x400 window
// holding one label. The start-up benchmark measures numsys against it.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Эталон"));
    window.resize(700, 400);
    QLabel label(QStringLiteral("Одно окно с одной надписью"), &window);
    label.move(24, 24);
    window.show();
    return app.exec();
}
