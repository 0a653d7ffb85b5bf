#include "core/main_window.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The name fixes the data layer's folders.
    QApplication::setApplicationName(QStringLiteral("qivpos"));
    QApplication::setApplicationVersion(QStringLiteral(POS_APP_VERSION));

    MainWindow window;
    window.showFullScreen();
    return QApplication::exec();
}
