# The host build: the portable code over the PC model, for tests and tools.

add_library(pc_model STATIC
    platform/model/pc_model.cpp
    platform/model/pc_dos.cpp
    platform/model/pc_keyboard.cpp)
target_include_directories(pc_model PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(pc_model PRIVATE -Wall -Wextra)

add_library(topicpop_host STATIC
    ${PORTABLE_SOURCES}
    platform/model/host_platform.cpp
    resident/host_resident.cpp)
target_include_directories(topicpop_host PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(topicpop_host PUBLIC pc_model)
target_compile_options(topicpop_host PRIVATE -Wall -Wextra -fno-exceptions -fno-rtti)
