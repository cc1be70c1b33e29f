# The compiler that the measured bytes were measured with: the guide's
# figures and the size notes beside the code ("size: -N bytes (g++ 12,
# -Oz -flto)"). Their checks run with it alone; with another, each is a
# test that is skipped and names both compilers, never a silent pass.
set(FIGURES_COMPILER "GNU 12.2.0")
set(FIGURES_COMPILER_HERE "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
set(FIGURES_SKIP_CODE 77)
if(FIGURES_COMPILER_HERE STREQUAL FIGURES_COMPILER)
    set(FIGURES_COMPILER_MATCHES TRUE)
else()
    set(FIGURES_COMPILER_MATCHES FALSE)
endif()
set(FIGURES_NOT_RUN "not run: its bytes were measured with ${FIGURES_COMPILER}, this build's compiler is ${FIGURES_COMPILER_HERE}")

# In place of tests that hold measured bytes, with another compiler: one
# that says they did not run, and why.
function(add_figures_skip name)
    add_test(NAME ${name} COMMAND sh -c "echo \"$1\" >&2; exit ${FIGURES_SKIP_CODE}" sh "${FIGURES_NOT_RUN}")
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${FIGURES_SKIP_CODE} TIMEOUT 15)
endfunction()

# A test that holds measured bytes: as given with the compiler they were
# measured with, otherwise skipped.
#   add_figures_test(NAME COMMAND...)
function(add_figures_test name)
    if(FIGURES_COMPILER_MATCHES)
        add_test(NAME ${name} COMMAND ${ARGN})
    else()
        add_figures_skip(${name})
    endif()
endfunction()
if(NOT FIGURES_COMPILER_MATCHES)
    message(STATUS "The tests of measured bytes are skipped: measured with ${FIGURES_COMPILER}, not ${FIGURES_COMPILER_HERE}")
endif()
