#pragma once
// The shared main of the test programs: the core one runs on a QCoreApplication, the
// one for windows (testsupport/widgets) on a QApplication on the offscreen platform.

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace testsupport {

using ApplicationFactory = std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)>;

// Sets up the process's sandbox, makes the application object and runs the tests (or
// the child-process entry named on the command line); the program's exit code.
int runTestProgram(int argc, char** argv, const ApplicationFactory& makeApplication);

}  // namespace testsupport
