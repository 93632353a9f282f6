/*
 * Pushes the wait cursor onto Qt's override stack; each destruction pops one entry.
 */
#include "platform/widgets/WaitCursor.h"

#include <QApplication>

namespace platform {

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

}  // namespace platform
