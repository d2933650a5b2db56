# Every level is won by the autopilot for five seeds and twenty later start times, and every car
# it would have hit from the first start was in view at least a second before
# (tools/validate-levels prints the table, names each fault and notes what only a later start
# shows).
add_test(NAME every_level_is_won_and_its_traffic_seen_in_time
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/validate-levels --seeds 5 --jobs 4
                 --binary $<TARGET_FILE:farelane>)
