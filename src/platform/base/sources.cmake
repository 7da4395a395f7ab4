# The part of the platform layer that Kelpwick shares with Orvane (included from
# src/platform/CMakeLists.txt): starting programs, the runtime folder, one instance per user.
# Qt Core and Network only, so that Kelpwick stays small.
target_sources(orvane_base PRIVATE
  base/Process.cpp base/Process.h
  base/RuntimeFolder.cpp base/RuntimeFolder.h
  base/SingleInstance.cpp base/SingleInstance.h
)
