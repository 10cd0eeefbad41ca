// SPDX-FileCopyrightText: 2026 The Zerofold developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controller/dialogs.h"
#include "controller/locations.h"
#include "controller/controller.h"
#include "core/failure.h"

// Shows one message of example filenames that share a stem and differ only in their trailing
// number, with a \r between lines; it runs as guarded step 100, so a failure is reported under the
// Help location.
void Controller::help()
{
    Guard guard(reporter(), Location::Help);
    guard.step(100, [&] {
        m_dialogs.message(tr("Files should have similar filenames such as\r"
                             "New Bitmap Image1.bmp\r"
                             "New Bitmap Image2.bmp\r"
                             "New Bitmap Image3.bmp\r"
                             "New Bitmap Image23.bmp\r"
                             "New Bitmap Image111.bmp"));
    });
}
