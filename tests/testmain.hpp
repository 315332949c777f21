// The main function of a QtTest program that makes the window or its boxes: QTEST_MAIN's,
// which makes the QApplication, with the program's own set-up of the application right after,
// as app/main.cpp does it.
#pragma once

#include "startup.hpp"

#include <QApplication>
#include <QTest>

#define QUIBORANT_TEST_MAIN(TestObject)                                                            \
    QTEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP() PrepareApplication();)
