# KXVALID_SANITIZE: the program, its library and every test built with AddressSanitizer and
# UndefinedBehaviorSanitizer. A finding aborts the process instead of printing and going on,
# so that the test that met it fails.
option(KXVALID_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(KXVALID_SANITIZE)
  set(KXVALID_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${KXVALID_SANITIZE_FLAGS})
  add_link_options(${KXVALID_SANITIZE_FLAGS})
endif()
