# The game's page in a real Chromium (web/test/page_test.mjs): played at a phone's size with touch,
# reloaded, closed and opened again. Skipped, saying why, until scripts/web.sh has built the site
# (and installed puppeteer-core) and while Chromium is missing; .ci/run builds the site and runs
# it then.
find_program(FARELANE_NODE node)
if(FARELANE_NODE)
  add_test(NAME web_page_in_chromium
           COMMAND ${FARELANE_NODE} ${CMAKE_SOURCE_DIR}/web/test/page_test.mjs
             --site ${CMAKE_SOURCE_DIR}/build-web/site --npm ${CMAKE_SOURCE_DIR}/build-web/npm
             --out ${CMAKE_BINARY_DIR}/web-page)
  set_tests_properties(web_page_in_chromium PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 400)
endif()
