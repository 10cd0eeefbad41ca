/*
 * Shows a help message listing example file names that share a stem and differ only in a trailing
 * number, with carriage returns between lines, inside a guarded step.
 */
#include "app/dialogs.h"
#include "app/engine.h"
#include "app/errorreport.h"

void Engine::help()
{
    Guard guard(m_dialogs, Location::Help);
    guard.step(100, [&] {
        m_dialogs.message(QStringLiteral("Files should have similar filenames such as\r"
                                         "New Bitmap Image1.bmp\r"
                                         "New Bitmap Image2.bmp\r"
                                         "New Bitmap Image3.bmp\r"
                                         "New Bitmap Image23.bmp\r"
                                         "New Bitmap Image111.bmp"));
    });
}
