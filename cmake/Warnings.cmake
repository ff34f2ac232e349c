# Warnings as errors for every target of the project (not for third-party code).
add_library(updater_warnings INTERFACE)
target_compile_options(updater_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wnull-dereference -Werror)
