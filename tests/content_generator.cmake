# The committed content is what tools/content/generate.py writes: it runs without a built game
# into a temporary folder and every file is compared with content/ (a hand edit to a generated
# file, or a generator change left unrun, fails here with the file and the first place).
add_test(NAME content_is_what_the_generator_writes
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/content/check_generated.py)
