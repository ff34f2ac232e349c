# updater_library(NAME <folder> [DEPS <targets...>] [SOURCES <files...>])
# One static library per source folder, named updater_<folder>, made of every
# .cpp of the folder and the SOURCES given (a platform's own files). Headers are included as "<folder>/<file>.h".
function(updater_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND sources ${ARG_SOURCES})
  if(NOT sources)
    # A folder whose work has not started yet: headers only.
    add_library(updater_${ARG_NAME} INTERFACE)
    target_include_directories(updater_${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(updater_${ARG_NAME} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(updater_${ARG_NAME} STATIC ${sources})
  target_include_directories(updater_${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(updater_${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE updater_warnings)
endfunction()
