# Links TOPICPOP.COM's objects again with resident data added, as the
# build links them: as much as takes the kept block to the linker script's
# most (512 paragraphs) must link, 16 bytes more must stop the link with
# its message.
# Given CXX, FLAGS and OBJECTS (lists joined with |), the ELF built, and a
# WORK folder.
string(REPLACE "|" ";" FLAGS "${FLAGS}")
string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
execute_process(COMMAND nm ${ELF} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
foreach(symbol kept:__kept_paragraphs at_most:__kept_paragraphs_at_most)
    string(REPLACE ":" ";" symbol ${symbol})
    list(GET symbol 1 name)
    if(NOT symbols MATCHES "([0-9a-f]+) A ${name}\n")
        message(FATAL_ERROR "${ELF} has no ${name}")
    endif()
    list(GET symbol 0 variable)
    math(EXPR ${variable} "0x${CMAKE_MATCH_1}")
endforeach()
file(MAKE_DIRECTORY ${WORK})

# Links with this many bytes more of resident data; the linker's messages in
# the variable named by output.
function(link_with bytes result output)
    set(plant ${WORK}/resident_data_${bytes}.S)
    file(WRITE ${plant} "        .data\n        .globl  planted_resident_data\nplanted_resident_data:\n        .fill   ${bytes}, 1, 0\n")
    execute_process(COMMAND ${CXX} -m16 -c -o ${plant}.o ${plant} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CXX} ${FLAGS} -o ${WORK}/topicpop_${bytes}.elf ${OBJECTS} ${plant}.o
        RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_VARIABLE out)
    set(${result} ${status} PARENT_SCOPE)
    set(${output} "${out}${errors}" PARENT_SCOPE)
endfunction()

math(EXPR room "(${at_most} - ${kept}) * 16")
link_with(${room} status errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${kept} paragraphs kept and ${room} bytes more, ${at_most} in all, did not link:\n${errors}")
endif()
math(EXPR over "${room} + 16")
link_with(${over} status errors)
if(status EQUAL 0)
    message(FATAL_ERROR "${kept} paragraphs kept and ${over} bytes more, past ${at_most}, linked")
endif()
if(NOT errors MATCHES "__kept_paragraphs passes ${at_most}: ")
    message(FATAL_ERROR "the link past ${at_most} paragraphs stopped without the budget's message:\n${errors}")
endif()
message(STATUS "${kept} paragraphs kept: ${room} bytes more link, ${over} stop the link:\n${errors}")
