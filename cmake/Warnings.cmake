# Warnings as errors for every target of the project (not for third-party code).
add_library(updater_warnings INTERFACE)
target_compile_options(updater_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wnull-dereference -Werror)
# GCC (the Windows build) also asks for every member of a designated initializer,
# and GCC 12 reports overlaps inside its own std::string at -O3 that cannot happen.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(updater_warnings INTERFACE -Wno-missing-field-initializers -Wno-restrict)
endif()
