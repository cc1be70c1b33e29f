# TOPICPOP.COM: the portable code and the DOS-only entry, platform and
# resident core, compiled for a 386 in real mode and linked flat at 100h.

file(GLOB DOS_ONLY_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/platform/dos/*.cpp
    ${CMAKE_SOURCE_DIR}/platform/dos/*.S
    ${CMAKE_SOURCE_DIR}/resident/*.S
    ${CMAKE_SOURCE_DIR}/entry/*.cpp
    ${CMAKE_SOURCE_DIR}/entry/*.S)
set(DOS_SOURCES ${PORTABLE_SOURCES} ${DOS_ONLY_SOURCES})

set(DOS_CXX_FLAGS
    -m16 -march=i386 -Oz -ffreestanding -fno-exceptions -fno-rtti -fno-pic
    -fno-stack-protector -fno-asynchronous-unwind-tables -nostdlib
    # The runtime's own loops must not turn into calls of themselves.
    -fno-tree-loop-distribute-patterns
    -fno-threadsafe-statics
    # Size: the whole program optimised as one, frames without BP, the stack
    # aligned only as far as 16-bit code needs, arrays without padding.
    -flto -fomit-frame-pointer -mpreferred-stack-boundary=2 -malign-data=abi
    -Wall -Wextra)

add_library(topicpop_dos_objects OBJECT ${DOS_SOURCES})
target_include_directories(topicpop_dos_objects PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(topicpop_dos_objects PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${DOS_CXX_FLAGS}>
    $<$<COMPILE_LANGUAGE:ASM>:-m16>)

set(DOS_LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/entry/com.ld)
set(TOPICPOP_ELF ${CMAKE_BINARY_DIR}/topicpop.elf)
set(TOPICPOP_COM ${CMAKE_BINARY_DIR}/TOPICPOP.COM)

# One segment that is code, data and stack at once, as a .COM is. The
# compiler driver links, so that link-time optimisation runs.
set(DOS_LINK_FLAGS -static -no-pie -Wl,-z,noexecstack,--no-warn-rwx-segments,--build-id=none -T ${DOS_LINKER_SCRIPT})
add_custom_command(
    OUTPUT ${TOPICPOP_COM}
    COMMAND ${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS} ${DOS_LINK_FLAGS} -o ${TOPICPOP_ELF}
            $<TARGET_OBJECTS:topicpop_dos_objects>
    COMMAND objcopy -O binary ${TOPICPOP_ELF} ${TOPICPOP_COM}
    COMMAND ${CMAKE_COMMAND} -DFILE=${TOPICPOP_COM} -P ${CMAKE_SOURCE_DIR}/cmake/print_size.cmake
    DEPENDS topicpop_dos_objects $<TARGET_OBJECTS:topicpop_dos_objects> ${DOS_LINKER_SCRIPT}
    COMMAND_EXPAND_LISTS
    COMMENT "Linking TOPICPOP.COM")
add_custom_target(topicpop_com ALL DEPENDS ${TOPICPOP_COM})

# Nothing the image calls may be left for a library that a .COM never has.
if(BUILD_TESTING)
    add_test(NAME dos.image_has_no_undefined_symbols
        COMMAND sh -c "test -s \"$1\" && test -z \"$(nm -u \"$1\")\"" sh ${TOPICPOP_ELF})
    set_tests_properties(dos.image_has_no_undefined_symbols PROPERTIES TIMEOUT 15)  # a few times its 0.1 s
    # The kept block's budget is a rule of the link: the image with as much
    # resident data more as takes it to 512 paragraphs links, and with 16
    # bytes more stops, naming both figures.
    string(JOIN "|" link_flags ${DOS_CXX_FLAGS} ${DOS_LINK_FLAGS})
    add_test(NAME dos.kept_block_over_512_paragraphs_stops_the_link
        COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} "-DFLAGS=${link_flags}"
                "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:topicpop_dos_objects>,|>" -DELF=${TOPICPOP_ELF}
                -DWORK=${CMAKE_BINARY_DIR}/kept_block_budget -P ${CMAKE_SOURCE_DIR}/cmake/kept_block_budget_test.cmake)
    set_tests_properties(dos.kept_block_over_512_paragraphs_stops_the_link PROPERTIES TIMEOUT 60)  # two links of 3 s
endif()
