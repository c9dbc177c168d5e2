#pragma once

// Shared main for the QtTest executables of widgets (see VdTestCore.h for the rest).

#include "VdTestCore.h"

#include <QApplication>

#define VD_TEST_MAIN(TestObject) VD_TEST_MAIN_WITH(QApplication, TestObject)
