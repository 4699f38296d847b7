#pragma once

// A class of default visibility whose inline members keep statics, compiled into two probe
// libraries alike: each library has its own copy of the inline members (they are not
// exported), and the statics must still be one per process, as inline singletons and caches
// shared by the engine's libraries rely on. (A library whose statics are unique this way is
// never unloaded.)
struct __attribute__((visibility("default"))) OvInlineStatics
{
  static int& counter()
  {
    static int count = 0;
    return count;
  }
  template <typename T> static T& value()
  {
    static T kept{};
    return kept;
  }
};
