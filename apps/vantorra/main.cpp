#include "client/core/StartUp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantorra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantorra"));
    if (!vt::core::StartUpMain())
        return 0;
    return app.exec();
}
