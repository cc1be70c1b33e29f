# Lays out the DOS package as FreeDOS's package tools install it and packs
# it: APPINFO\ with the description, BIN\ with the program, DOC\TOPICPOP\
# with the texts (CR LF line ends) and the sample library.
file(REMOVE_RECURSE ${STAGE})
set(doc ${STAGE}/DOC/TOPICPOP)
file(MAKE_DIRECTORY ${STAGE}/APPINFO ${STAGE}/BIN ${doc}/SAMPLES)

# A text as DOS keeps it: IBM PC characters, CR LF at every line end.
function(dos_text source destination)
    execute_process(COMMAND ${PYTHON} ${TEMPLATES}/dos_text.py ${source} ${destination}
                    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

set(TOPICPOP_VERSION ${VERSION})
string(TIMESTAMP TOPICPOP_DATE "%Y-%m-%d" UTC)
configure_file(${TEMPLATES}/TOPICPOP.LSM.in ${STAGE}/lsm @ONLY)
dos_text(${STAGE}/lsm ${STAGE}/APPINFO/TOPICPOP.LSM)
configure_file(${TEMPLATES}/README.TXT.in ${STAGE}/readme @ONLY)
dos_text(${STAGE}/readme ${doc}/README.TXT)
file(REMOVE ${STAGE}/lsm ${STAGE}/readme)
execute_process(COMMAND ${PYTHON} ${TEMPLATES}/dos_guide.py ${TEMPLATES}/GUIDE.TXT.in ${GUIDE} ${VERSION}
                        ${STAGE}/guide
                COMMAND_ERROR_IS_FATAL ANY)
dos_text(${STAGE}/guide ${doc}/GUIDE.TXT)
file(REMOVE ${STAGE}/guide)
dos_text(${LICENSE} ${doc}/LICENSE.TXT)
file(COPY_FILE ${COM} ${STAGE}/BIN/TOPICPOP.COM)

# Help files are DOS text already: their bytes go in as they are. The
# builder's record of them stays behind: no file of the library.
file(GLOB samples ${SAMPLES}/*)
list(FILTER samples EXCLUDE REGEX "/\\.topicpop-build$")
foreach(sample ${samples})
    get_filename_component(name ${sample} NAME)
    string(TOUPPER ${name} name)
    string(REGEX MATCH "^([A-Z0-9_]+)(\\.([A-Z0-9_]+))?$" dos_name ${name})
    string(LENGTH "${CMAKE_MATCH_1}" stem_length)
    string(LENGTH "${CMAKE_MATCH_3}" extension_length)
    if(NOT dos_name OR stem_length GREATER 8 OR extension_length GREATER 3)
        message(FATAL_ERROR "${sample}: not a DOS 8.3 name")
    endif()
    file(COPY_FILE ${sample} ${doc}/SAMPLES/${name})
endforeach()

file(REMOVE ${ARCHIVE})
execute_process(COMMAND zip -9 -r -k -X -q ${ARCHIVE} APPINFO BIN DOC
                WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
