# How every library and program of the project is built. A release build inlines across files
# (the engine makes many small calls per line) and links the C++ runtime into each program:
# loading it as a shared library costs a short run a third of its time.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  include(CheckIPOSupported)
  check_ipo_supported(RESULT KXVALID_IPO LANGUAGES CXX)
endif()

function(kxvalid_release_settings target)
  if(CMAKE_BUILD_TYPE STREQUAL "Release" AND KXVALID_IPO)
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endfunction()

# kxvalid_library(NAME SOURCE...): a static library of the project's code, with its warnings.
function(kxvalid_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE ${KXVALID_WARNINGS})
  kxvalid_release_settings(${name})
endfunction()

# kxvalid_program(NAME SOURCES file... LIBRARIES lib...): a program, placed in the top of the
# build folder beside kxvalid.
function(kxvalid_program name)
  cmake_parse_arguments(PROGRAM "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${PROGRAM_SOURCES})
  target_link_libraries(${name} PRIVATE ${PROGRAM_LIBRARIES})
  target_compile_options(${name} PRIVATE ${KXVALID_WARNINGS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  kxvalid_release_settings(${name})
  if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
