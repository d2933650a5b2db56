# Menus build on gameplay, never the other way round: gameplay reaches the screens only through
# its GameUi interface. A gameplay file that includes a menus header fails here, naming the line.
add_test(NAME layering_gameplay_includes_no_menus
         COMMAND sh -c "! grep -rnE '#include \"menus/' '${CMAKE_SOURCE_DIR}/src/gameplay'")
