# The host build: the portable code over the PC model, for tests and tools.

# The PC model itself, shared with the CPU-emulator machine of the tests.
file(GLOB PC_MODEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/model/pc_*.cpp)
add_library(pc_model STATIC ${PC_MODEL_SOURCES})
target_include_directories(pc_model PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(pc_model PRIVATE -Wall -Wextra)

# What the host build links in place of the DOS platform and resident core.
file(GLOB HOST_ONLY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/model/host_*.cpp
    ${CMAKE_SOURCE_DIR}/resident/host_*.cpp)
add_library(topicpop_host STATIC ${PORTABLE_SOURCES} ${HOST_ONLY_SOURCES})
target_include_directories(topicpop_host PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(topicpop_host PUBLIC pc_model)
target_compile_options(topicpop_host PRIVATE -Wall -Wextra -fno-exceptions -fno-rtti)
