// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/qtdialogs.h"
#include "app/screenfit.h"
#include "app/translations.h"
#include "controller/controller.h"
#include "core/paths.h"
#include "core/settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QStringList rawArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

// The display variables that are set, as "NAME=value" joined with ", ".
QString displaySettings()
{
    QStringList set;
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            set << QLatin1String(name) + QLatin1Char('=') + qEnvironmentVariable(name);
    }
    return set.join(QStringLiteral(", "));
}

// Qt's messages while it opens the display are held back: a display that
// does not answer makes Qt abort after several lines, and the user gets one
// line and exit code 1 instead. When the display opens they are shown.
struct HeldMessage
{
    QtMsgType type;
    QString text;
};
QList<HeldMessage> *g_held = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void holdWhileOpening(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        print(stderr, QStringLiteral("Zerofold cannot open its window: the display does not answer (%1).\n")
                          .arg(displaySettings()));
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_held->append({type, text});
}

std::unique_ptr<QApplication> openDisplay(int &argc, char *argv[])
{
    QList<HeldMessage> held;
    g_held = &held;
    g_previousHandler = qInstallMessageHandler(holdWhileOpening);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    g_held = nullptr;
    for (const HeldMessage &message : std::as_const(held))
        g_previousHandler(message.type, QMessageLogContext(), message.text);
    return app;
}

} // namespace

int main(int argc, char *argv[])
{
    const WindowCommandLine early = parseWindowCommandLine(rawArguments(argc, argv));
    if (early.help) {
        print(stdout, windowHelpText(MainWindow::productName()));
        return 0;
    }
    if (early.version) {
        print(stdout, MainWindow::productName() + QStringLiteral(" " ZEROFOLD_VERSION "\n"));
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "Zerofold needs a graphical display, and none was found "
                             "(DISPLAY and WAYLAND_DISPLAY are not set). "
                             "Start it from a desktop session.\n");
        return 1;
    }
    const std::unique_ptr<QApplication> app = openDisplay(argc, argv);
    // Read again without the options Qt took for itself (-platform, -style...).
    const WindowCommandLine commandLine = parseWindowCommandLine(QCoreApplication::arguments());
    if (!commandLine.error.isEmpty()) {
        print(stderr, QStringLiteral("Zerofold: %1 Try --help.\n").arg(commandLine.error));
        return 2;
    }
    QApplication::setApplicationName(MainWindow::productName());
    QApplication::setApplicationVersion(QStringLiteral(ZEROFOLD_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEROFOLD_APP_ID));
    const QString data = dataFolder(QCoreApplication::applicationDirPath());
    // Before anything makes a text the user reads.
    installTranslations(*app, data + QStringLiteral("/translations"));
    QtDialogs dialogs;
    Settings settings;
    Controller controller(dialogs, settings, data);
    auto window = std::make_unique<MainWindow>(controller);
    dialogs.setOwner(window.get());
    window->startUp();
    const QRect available = window->screen() ? window->screen()->availableGeometry() : QRect();
    const std::unique_ptr<QWidget> shown = fitToScreen(std::move(window), available);
    shown->show();
    openFromCommandLine(controller, commandLine.files, QDir::currentPath());
    return app->exec();
}
