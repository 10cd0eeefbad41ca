#include "app/engine.h"
#include "app/qtdialogs.h"
#include "core/settings.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "Zerofold needs a graphical display, and none was found "
                             "(DISPLAY is not set). Start it from a desktop session.\n");
        return 1;
    }
    QApplication app(argc, argv);
    QtDialogs dialogs;
    Settings settings;
    Engine engine(dialogs, settings, QCoreApplication::applicationDirPath());
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zerofold"));
    window.show();
    return app.exec();
}
