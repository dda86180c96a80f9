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

# kxvalid_library(NAME LAYER DIR SOURCES file... [USES lib...]): a static library of the
# project's code in src/DIR, with its warnings. Its headers are found as "DIR/name.h" through a
# folder of the build that shows src/DIR alone, so a library reaches only its own headers and
# those of the libraries it USES: a header of a layer above does not compile.
function(kxvalid_library name)
  cmake_parse_arguments(LIBRARY "" "LAYER" "SOURCES;USES" ${ARGN})
  set(headers ${PROJECT_BINARY_DIR}/layers/${LIBRARY_LAYER})
  file(MAKE_DIRECTORY ${headers})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${LIBRARY_LAYER} ${headers}/${LIBRARY_LAYER} SYMBOLIC)
  add_library(${name} STATIC ${LIBRARY_SOURCES})
  target_include_directories(${name} PUBLIC ${headers})
  target_link_libraries(${name} PUBLIC ${LIBRARY_USES})
  target_compile_options(${name} PRIVATE ${KXVALID_WARNINGS})
  kxvalid_release_settings(${name})
endfunction()

# kxvalid_layer_check(LIBRARY): links every object of LIBRARY, with the libraries it uses and
# no others, into a program of the default build. A reference to a layer above fails the link.
# Every symbol is exported, so that link-time optimisation keeps each function and checks it.
function(kxvalid_layer_check library)
  set(main ${PROJECT_BINARY_DIR}/layers/check_main.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "int main() { return 0; }\n")
  endif()
  add_executable(${library}_layer_check ${main})
  target_link_libraries(${library}_layer_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  set_target_properties(${library}_layer_check PROPERTIES ENABLE_EXPORTS ON
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/layers)
  kxvalid_release_settings(${library}_layer_check)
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
