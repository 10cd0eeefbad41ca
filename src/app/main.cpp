#include "controller/controller.h"
#include "app/mainwindow.h"
#include "app/qtdialogs.h"
#include "app/screenfit.h"
#include "core/paths.h"
#include "core/settings.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <memory>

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
    auto window = std::make_unique<MainWindow>(controller);
    dialogs.setOwner(window.get());
    window->startUp();
    const QRect available = window->screen() ? window->screen()->availableGeometry() : QRect();
    const std::unique_ptr<QWidget> shown = fitToScreen(std::move(window), available);
    shown->show();
    return app.exec();
}
