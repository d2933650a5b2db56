# Menus build on gameplay, never the other way round: gameplay reaches the screens only through
# its GameUi interface. A gameplay file that includes a menus header fails here, naming the line.
add_test(NAME layering_gameplay_includes_no_menus
         COMMAND sh -c "! grep -rnE '#include \"menus/' '${CMAKE_SOURCE_DIR}/src/gameplay'")
# The object model is the engine's ground floor: a file of src/engine/core includes nothing of the
# game outside that folder (the frame loop, the UI, input and content all build on it).
add_test(NAME layering_engine_core_includes_nothing_outside_itself
         COMMAND sh -c "! grep -rnE '#include \"' '${CMAKE_SOURCE_DIR}/src/engine/core' | grep -v '#include \"engine/core/'")
