# Each program, and the platform, is built in layers: a core library of
# widget-free units under the window's library. A core is kept so by the
# build: hospital_core_library() puts a guard first on its include path that
# turns any Qt Widgets header (and, with CORE_ONLY, any Qt Gui header) into a
# compile error.
function(hospital_core_library name)
  cmake_parse_arguments(L "CORE_ONLY" "" "SOURCES" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/layer_guard/widgets)
  if(L_CORE_ONLY)
    target_include_directories(${name} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/layer_guard/gui)
  endif()
endfunction()
