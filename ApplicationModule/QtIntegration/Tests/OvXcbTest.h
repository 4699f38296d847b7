#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

// Cases that need a real X server (native windows, GL widgets, real drags) live in suites whose
// names end in "XcbTest": CTest runs each of them as a test of its own on the xcb platform of
// the test run's X server (QT_QPA_PLATFORM=xcb), and the offscreen cases of the same program
// without them. A fixture of such a suite starts with this, so that a case run elsewhere (the
// program started by hand on the offscreen platform, or without an X server) is skipped.
#define OV_SKIP_UNLESS_ON_XCB()                                                                                        \
  do {                                                                                                                 \
    if (QGuiApplication::platformName() != "xcb")                                                                      \
      GTEST_SKIP() << "runs on the xcb platform of an X server (CTest gives it QT_QPA_PLATFORM=xcb)";                  \
  } while (false)
