#pragma once
// Fetchwell's application object and its start-up: the user's locale, the application
// base (a language module of another version is reported with string 20086 and
// dropped), then the main dialog, run modally. Linux needs no socket start-up.

#include "common/app/NorvaneApp.h"

#include <functional>

namespace fetchwell {

class CFetchwellApp : public common::CNorvaneApp {
public:
    // Returns the exit code (always 0): the program ends when `runMainDialog` returns.
    int InitInstance(const std::function<void()>& runMainDialog);
};

// The one application object.
CFetchwellApp& fetchwellApp();

}  // namespace fetchwell
