# The host code and unit tests built a second time, by clang, under the
# address and undefined-behaviour sanitizers, with the libFuzzer fuzzers,
# in hardened/ of this build; ctest runs them as sanitized.* and fuzz.*.

# The machine's clang, whichever version its packages make the default.
find_program(CLANG_CXX NAMES clang++)
find_program(CLANG_C NAMES clang)
set(HARDENED_DIR ${CMAKE_BINARY_DIR}/hardened)
set(FUZZERS line_reader_fuzzer help_documents_fuzzer browser_fuzzer)
# Inputs each fuzzer tries in the test run, after its seeds: about 15 s each.
set(FUZZ_RUNS_line_reader_fuzzer 20000)
set(FUZZ_RUNS_help_documents_fuzzer 10000)
set(FUZZ_RUNS_browser_fuzzer 3000)

if(CLANG_CXX AND CLANG_C)
    include(ExternalProject)
    ExternalProject_Add(hardened
        SOURCE_DIR ${CMAKE_SOURCE_DIR}
        BINARY_DIR ${HARDENED_DIR}
        # The hardened preset, with the clang found here.
        CONFIGURE_COMMAND ${CMAKE_COMMAND} --preset hardened -S ${CMAKE_SOURCE_DIR} -B ${HARDENED_DIR}
                          -DCMAKE_CXX_COMPILER=${CLANG_CXX} -DCMAKE_C_COMPILER=${CLANG_C}
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON)
    add_test(NAME sanitized.unit_tests COMMAND ${HARDENED_DIR}/tests/unit/unit_tests)
    add_test(NAME sanitized.tool_common_tests COMMAND ${HARDENED_DIR}/tests/tools/tool_common_tests)
    # A few times the normal length: the unit tests take a second under the
    # sanitizers, the fuzzers 9 to 17 s.
    set_tests_properties(sanitized.unit_tests sanitized.tool_common_tests PROPERTIES TIMEOUT 30)
    foreach(fuzzer ${FUZZERS})
        # A fixed seed: the same inputs every run; scripts/fuzz.sh roams.
        add_test(NAME fuzz.${fuzzer}
            COMMAND ${CMAKE_SOURCE_DIR}/tests/fuzz/run_fuzzer.sh ${HARDENED_DIR}/tests/fuzz/${fuzzer}
                    ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${fuzzer} -runs=${FUZZ_RUNS_${fuzzer}} -seed=1)
        set_tests_properties(fuzz.${fuzzer} PROPERTIES TIMEOUT 90)
    endforeach()
else()
    # A test that cannot run fails.
    foreach(name sanitized.unit_tests sanitized.tool_common_tests fuzz.line_reader_fuzzer fuzz.help_documents_fuzzer fuzz.browser_fuzzer)
        add_test(NAME ${name} COMMAND sh -c "echo 'clang is missing: apt-get install clang libclang-rt-dev' >&2; exit 1")
        set_tests_properties(${name} PROPERTIES TIMEOUT 30)
    endforeach()
endif()
