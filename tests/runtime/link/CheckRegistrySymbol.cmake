# Fails unless the binary BINARY holds the runtime's registry. The symbol table is read rather
# than the dynamic one, because the product's binaries export nothing but their entry points.
execute_process(COMMAND nm -C "${BINARY}" OUTPUT_VARIABLE symbols RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm could not read ${BINARY}")
endif()

if(NOT symbols MATCHES "Tessera::getRegistryEntries\\(\\)")
    message(FATAL_ERROR "the runtime's registry was left out of ${BINARY}")
endif()
