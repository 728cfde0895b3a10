# The import library that hosts link with, made from the DLL's own export list. A host's compiler asks for
# Initialize@16 and the DLL exports Initialize, so each line of that list is turned round. PRIVATE lines are left out.
set(EXPORT_LIST "${PROJECT_SOURCE_DIR}/library/Tessarin.def")
set(IMPORT_LIBRARY "${PROJECT_BINARY_DIR}/libTessarin.dll.a")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${EXPORT_LIST}")

file(STRINGS "${EXPORT_LIST}" IMPORTS REGEX "=.* @[0-9]+$")
list(TRANSFORM IMPORTS REPLACE "^ *([^ ]+) *= *([^ ]+).*" "\\2 == \\1")
list(JOIN IMPORTS "\n" IMPORTS)
file(CONFIGURE OUTPUT generated/Imports.def CONTENT "LIBRARY Tessarin.dll\nEXPORTS\n${IMPORTS}\n")

add_custom_command(OUTPUT "${IMPORT_LIBRARY}"
    COMMAND "${CMAKE_DLLTOOL}" --input-def generated/Imports.def --output-lib "${IMPORT_LIBRARY}"
    DEPENDS "${PROJECT_BINARY_DIR}/generated/Imports.def")
add_custom_target(ImportLibrary ALL DEPENDS "${IMPORT_LIBRARY}")

# All that a host needs: the header and the import library.
add_library(TessarinHost INTERFACE)
target_include_directories(TessarinHost INTERFACE "${PROJECT_SOURCE_DIR}/include")
target_link_libraries(TessarinHost INTERFACE "${IMPORT_LIBRARY}")
add_dependencies(TessarinHost ImportLibrary)
