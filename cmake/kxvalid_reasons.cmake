# The reasons a test of kxvalid_add_test fails. The check script prints each reason it finds as
# one line, "kxvalid test failed: <reason>: <details>", and nothing else on failure; the test
# takes each "kxvalid test failed: <reason>" as a failure pattern, so that CTest names the
# first one found as the failure message of its JUnit output (ctest --output-junit).
set(kxvalid_failed "kxvalid test failed")
set(kxvalid_reason_instructions_missing "instruction file missing")
set(kxvalid_reason_output_missing "test file missing")
set(kxvalid_reason_command_failed "benchmark command failed")
set(kxvalid_reason_command_wrote_nothing "benchmark command wrote no test file")
set(kxvalid_reason_path_too_long "path too long for kxvalid")
set(kxvalid_reason_benchmark_failed "benchmark reported FAILED")
set(kxvalid_reason_check_failed "check failed")
set(kxvalid_reason_error_stop "run stopped at an error")
set(kxvalid_reason_standard_error "kxvalid wrote to standard error")
set(kxvalid_reason_exit_status "kxvalid exit status not 0")
set(kxvalid_reason_incomplete "run did not complete")
set(kxvalid_reason_unreported "checks in no report")
set(kxvalid_reason_no_checks "benchmark without checks")
set(kxvalid_reason_nothing_checked "no check ran")

# In the order of importance: CTest names the first pattern that matches.
set(kxvalid_failure_patterns)
foreach(reason
    instructions_missing output_missing command_failed command_wrote_nothing path_too_long
    benchmark_failed check_failed error_stop standard_error exit_status incomplete unreported
    no_checks nothing_checked)
  list(APPEND kxvalid_failure_patterns "${kxvalid_failed}: ${kxvalid_reason_${reason}}")
endforeach()
