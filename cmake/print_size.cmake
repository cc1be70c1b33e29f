# Prints the size of a built file.
file(SIZE ${FILE} bytes)
get_filename_component(name ${FILE} NAME)
message(STATUS "${name}: ${bytes} bytes")
