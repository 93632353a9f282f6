#pragma once
// Gives every test of a test program the process state it would have in a process of
// its own, so that the program passes run whole and in any order, as it does under
// ctest with one process per test.

#include <gtest/gtest.h>

namespace testsupport {

// Registers a listener that, before each test and again after it, empties the
// sandbox (settings store, data and logs, temp files and whatever a test made in it;
// the lock-file folder stays, as mutexes of this process may hold files there) and
// puts back the environment, the C locale, the time zone and the working folder as
// they were when it was installed.
void installFreshTestState(::testing::TestEventListeners& listeners);

}  // namespace testsupport
