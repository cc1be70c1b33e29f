# Install-time step of install_configured (CMakeLists.txt): fills in the
# paths under the prefix the install runs with, then installs the result.
cmake_path(ABSOLUTE_PATH SHARE_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE TOPICPOP_SHARE)
set(RUNNER_COM ${TOPICPOP_SHARE}/TOPICPOP.COM)
set(RUNNER_SAMPLES ${TOPICPOP_SHARE}/samples)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
cmake_path(ABSOLUTE_PATH DESTINATION BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE destination)
file(INSTALL ${OUTPUT} DESTINATION ${destination} PERMISSIONS ${PERMISSIONS})
