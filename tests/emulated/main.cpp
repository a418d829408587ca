// The tests hold the testbed, so they run under umockdev's preload themselves (see
// runUnderPreload); the programs they start inherit it.

#include "EmulatedKeyboard.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    quenlar::emulated::runUnderPreload(argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
