#include "controller/controller.h"
#include "app/mainwindow.h"
#include "app/qtdialogs.h"
#include "core/paths.h"
#include "core/settings.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "Zerofold needs a graphical display, and none was found "
                             "(DISPLAY and WAYLAND_DISPLAY are not set). "
                             "Start it from a desktop session.\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(MainWindow::productName());
    QApplication::setApplicationVersion(QStringLiteral(ZEROFOLD_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEROFOLD_APP_ID));
    QtDialogs dialogs;
    Settings settings;
    Controller controller(dialogs, settings, dataFolder(QCoreApplication::applicationDirPath()));
    MainWindow window(controller);
    dialogs.setOwner(&window);
    window.startUp();
    window.show();
    return app.exec();
}
