#pragma once
// Four helpers that Fetchwell exports by name (C linkage, undecorated) so that other
// modules built on the same layer can call them; the library uses them itself.

#include "common/app/ErrorTexts.h"

#include <QString>

namespace common {

class CExceptionBase;

extern "C" {

// true when the path names an existing file or folder.
bool DoesFileExist(const QString& path);

// Handles every event waiting for the calling thread, then returns. A quit request
// met here is handled like any other event and ends no event loop.
void DoEvents();

// The system's text for the code (usually ending in a line break); empty when it
// has none. `text` is always overwritten.
void GetHresultString(HRESULT hr, QString& text);

// Writes "<context>\n<exception's message>" to the application log at ERROR and
// shows it in a message box (OK, exclamation icon). Consumes the exception (which
// may be null): it must not be used afterwards.
void ReportException(const QString& context, CExceptionBase* e);

}

}  // namespace common
