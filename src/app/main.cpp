// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/qtdialogs.h"
#include "app/screenfit.h"
#include "app/translations.h"
#include "controller/controller.h"
#include "core/about.h"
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

// Writes the text in the local 8-bit encoding, with no newline added.
void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QStringList rawArguments(int argc, char *argv[])
{
    QStringList arguments;
    // Each argument is decoded with the file-name encoding, as file paths on the command line
    // need.
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

// The display variables that are set, as "NAME=value" joined with ", ".
QString displaySettings()
{
    QStringList set;
    // Only these three variables are reported, in this order, and only those that are not empty.
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            set << QLatin1String(name) + QLatin1Char('=') + qEnvironmentVariable(name);
    }
    return set.join(QStringLiteral(", "));
}

// Qt's messages while it opens the display are held back: they are shown
// when the display opens, and when it does not, after one line of ours
// that says what was tried, in place of Qt's own abort.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
// Points at openDisplay's local list only while the QApplication is being built, and is null
// otherwise.
QList<HeldMessage> *g_held = nullptr;
QtMessageHandler g_previousHandler = nullptr;
QString g_program;

// Qt's own words, as its default handler writes them.
QString qtSays(const QByteArray &category, const QString &text)
{
    // The category is left out when it is empty or "default", so plain messages read as Qt's text
    // alone.
    const bool named = !category.isEmpty() && category != "default";
    return (named ? QString::fromLatin1(category) + QStringLiteral(": ") : QString()) + text.trimmed();
}

void holdWhileOpening(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // A fatal message while opening ends the program here. The program's own line comes first,
    // then the held messages, then the fatal one, and _Exit(1) leaves without running destructors
    // or Qt's own abort.
    if (type == QtFatalMsg) {
        const QString tried = displaySettings();
        QString said = QStringLiteral("%1 cannot open its window (tried %2). Qt says:\n")
                           .arg(g_program, tried.isEmpty() ? QStringLiteral("the default display") : tried);
        for (const HeldMessage &message : std::as_const(*g_held))
            said += qtSays(message.category, message.text) + QLatin1Char('\n');
        said += qtSays(context.category, text) + QLatin1Char('\n');
        print(stderr, said);
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Non-fatal messages are only kept, in order, for openDisplay to pass on.
    g_held->append({type, QByteArray(context.category), text});
}

std::unique_ptr<QApplication> openDisplay(int &argc, char *argv[])
{
    QList<HeldMessage> held;
    g_held = &held;
    g_previousHandler = qInstallMessageHandler(holdWhileOpening);
    auto app = std::make_unique<QApplication>(argc, argv);
    // The previous handler is restored before the held messages are replayed, so they go out
    // through it and not back into the list.
    qInstallMessageHandler(g_previousHandler);
    g_held = nullptr;
    for (const HeldMessage &message : std::as_const(held)) {
        // Only the category survives the hold; file, line and function are empty in the replayed
        // context.
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        g_previousHandler(message.type, context, message.text);
    }
    return app;
}

} // namespace

int main(int argc, char *argv[])
{
    // Named as called: "zerofold" once installed, "Zerofold" in the build.
    g_program = calledName(argc > 0 ? argv[0] : nullptr, QStringLiteral("zerofold"));
    // Parsed before any QApplication exists, so --help and --version work without a display.
    const WindowCommandLine early = parseWindowCommandLine(rawArguments(argc, argv));
    if (early.help) {
        print(stdout, windowHelpText(g_program));
        return 0;
    }
    if (early.version) {
        print(stdout, versionText(g_program, QStringLiteral(ZEROFOLD_VERSION)));
        return 0;
    }
    // When none of the three variables is set, the program stops with exit code 1 before Qt tries
    // to open a display.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        print(stderr, QStringLiteral("%1 needs a graphical display, and none was found "
                                     "(DISPLAY and WAYLAND_DISPLAY are not set). "
                                     "Start it from a desktop session.\n").arg(g_program));
        return 1;
    }
    const std::unique_ptr<QApplication> app = openDisplay(argc, argv);
    // Read again without the options Qt took for itself (-platform, -style...).
    const WindowCommandLine commandLine = parseWindowCommandLine(QCoreApplication::arguments());
    if (!commandLine.error.isEmpty()) {
        print(stderr, QStringLiteral("%1: %2 Try --help.\n").arg(g_program, commandLine.error));
        // Exit codes: 0 for help or version, 1 for no display, 2 for a bad command line.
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
    // The dialogs get the window as owner before startUp, whose guarded steps may show them.
    dialogs.setOwner(window.get());
    window->startUp();
    const QRect available = window->screen() ? window->screen()->availableGeometry() : QRect();
    // Ownership of the window passes to fitToScreen, and the widget it returns is what gets shown
    // and kept alive until exit.
    const std::unique_ptr<QWidget> shown = fitToScreen(std::move(window), available);
    shown->show();
    // Files named on the command line are opened only after the window is shown, with the current
    // folder passed for their paths.
    openFromCommandLine(controller, commandLine.files, QDir::currentPath());
    return app->exec();
}
