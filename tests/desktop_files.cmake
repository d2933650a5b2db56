# The launcher and AppStream files must pass the tools that software centres run on them.
find_program(FARELANE_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(FARELANE_APPSTREAMCLI appstreamcli)
set(FARELANE_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
if(FARELANE_DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_file_validates
           COMMAND ${FARELANE_DESKTOP_FILE_VALIDATE} ${FARELANE_PACKAGING}/farelane.desktop)
  # The validator reports some problems as hints with status 0: treat any output as a failure.
  set_tests_properties(desktop_file_validates PROPERTIES FAIL_REGULAR_EXPRESSION "error|warning|hint")
else()
  message(STATUS "desktop-file-validate not found: the launcher file is not checked")
endif()
if(FARELANE_APPSTREAMCLI)
  add_test(NAME metainfo_validates
           COMMAND ${FARELANE_APPSTREAMCLI} validate --no-net --explain
                   ${FARELANE_PACKAGING}/io.github.farelane.FareLane.metainfo.xml)
else()
  message(STATUS "appstreamcli not found: the AppStream file is not checked")
endif()
