# A few kills of a headless run that keeps earning: the store opens whole after each, with every
# write the trace reported committed (build/killtest runs thousands by hand).
add_test(NAME killtest_headless
  COMMAND killtest --game $<TARGET_FILE:farelane> --runs 12 --max-ms 700 --fresh-every 4
          --dir ${CMAKE_BINARY_DIR}/killtest-ctest)
