# Install-time step of install_configured (CMakeLists.txt): fills in the
# paths under the prefix the install runs with, then installs the result.
cmake_path(ABSOLUTE_PATH SHARE_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE TOPICPOP_SHARE)
set(RUNNER_COM ${TOPICPOP_SHARE}/TOPICPOP.COM)
set(RUNNER_SAMPLES ${TOPICPOP_SHARE}/samples)
# One folder for each prefix: installs into two prefixes may run at once.
string(MD5 prefix_key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(output ${OUTPUT_DIR}/${prefix_key}/${NAME})
configure_file(${TEMPLATE} ${output} @ONLY)
cmake_path(ABSOLUTE_PATH DESTINATION BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE destination)
file(INSTALL ${output} DESTINATION ${destination} PERMISSIONS ${PERMISSIONS})
file(REMOVE_RECURSE ${OUTPUT_DIR}/${prefix_key})
