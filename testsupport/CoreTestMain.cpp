// The main of the test programs of modules without windows.

#include "testsupport/TestProgram.h"

int main(int argc, char** argv)
{
    return testsupport::runTestProgram(argc, argv, [](int& count, char** arguments) {
        return std::make_unique<QCoreApplication>(count, arguments);
    });
}
