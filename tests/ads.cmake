# tools/ad-report: each small trace that breaks one rule is caught (exit 1, one BREACH line),
# one that keeps them all passes, and a long crash-and-retry run with the simulated ad network
# keeps every rule with interstitials and rewarded videos both shown.
set(AD_REPORT ${CMAKE_SOURCE_DIR}/tools/ad-report)
set(AD_FIXTURES ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/ads)
foreach(name before-play interstitials-too-close right-after-video reward-unwatched)
  add_test(NAME ad_report_catches_${name}
           COMMAND sh -c "out=$(python3 '${AD_REPORT}' '${AD_FIXTURES}/breach-${name}.jsonl'); rc=$?; echo \"$out\"; [ $rc -eq 1 ] && [ $(echo \"$out\" | grep -c '^BREACH') -eq 1 ]")
endforeach()
add_test(NAME ad_report_passes_a_trace_that_keeps_the_rules
         COMMAND python3 ${AD_REPORT} ${AD_FIXTURES}/rules-hold.jsonl)
add_test(NAME ad_report_long_run
         COMMAND sh -c "d=$(mktemp -d) && trap 'rm -rf $d' EXIT && '$<TARGET_FILE:farelane>' --headless --ads fill --set AdConsent=1 --set Level=2 --data-dir $d --seconds 900 --input '${AD_FIXTURES}/crash-and-retry.json' --trace $d/trace.jsonl >/dev/null 2>&1 && python3 '${AD_REPORT}' $d/trace.jsonl > $d/report.txt; rc=$?; cat $d/report.txt; [ $rc -eq 0 ] && grep -q 'interstitial$' $d/report.txt && grep -q 'rewarded$' $d/report.txt")
