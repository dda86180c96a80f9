# KXVALID_FUZZ: the libFuzzer targets under fuzz/. Everything is built with coverage
# instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer; only the fuzz targets link
# libFuzzer's own main. Needs clang.
option(KXVALID_FUZZ "Build the fuzz targets (clang and libFuzzer)" OFF)

if(KXVALID_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang++: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_compile_options(-fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage_ignore.txt)
  # The targets link the libraries by name; it is defined later in the top-level file.
  add_subdirectory(${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_BINARY_DIR}/fuzz)
endif()
