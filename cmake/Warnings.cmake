# Warnings as errors for every target of the project (not for third-party code).
add_library(updater_warnings INTERFACE)
target_compile_options(updater_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wnull-dereference -Werror)
# GCC (the Windows build) also asks for every member of a designated initializer.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(updater_warnings INTERFACE -Wno-missing-field-initializers)
endif()
