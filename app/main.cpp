#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QLabel l(QString::fromUtf8("پل‌مرآن"));
    l.show();
    return app.exec();
}
