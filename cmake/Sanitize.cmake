# Sanitizer and fuzzing builds (scripts/sanitize.sh, scripts/fuzz.sh); both off for the game.
option(FARELANE_SANITIZE "Build with AddressSanitizer (LeakSanitizer) and UndefinedBehaviorSanitizer" OFF)
option(FARELANE_FUZZ "Build the libFuzzer targets of fuzz/ (clang)" OFF)
if(FARELANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(FARELANE_SANITIZE=1)
endif()
if(FARELANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "FARELANE_FUZZ needs clang (CXX=clang++-14)")
  endif()
  # clang 14 cannot place UBSan's function-type check beside the fuzzer's counters.
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()
