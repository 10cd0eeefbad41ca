#include "core/yield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void yieldToEventLoop()
{
    static QElapsedTimer sinceLast;
    if (!sinceLast.isValid()) {
        sinceLast.start();
        return;
    }
    if (sinceLast.elapsed() < 15)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    sinceLast.restart();
}
