# What the level validator fails on and what it only notes, over a stand-in for the game.
add_test(NAME validate_levels_rules
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/validate_levels_test.py)
