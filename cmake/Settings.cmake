# The two build settings with which a site matches its existing key files and cards.
set(TESSARIN_KEY_FILE_MASK 5A CACHE STRING "The byte that masks a key file's digits (2 hexadecimal digits)")
set(TESSARIN_FIXED_KEY 5445534B5256 CACHE STRING "The last key of the key list (12 hexadecimal digits)")

function(require_hex_digits setting count)
    string(REPEAT "[0-9A-Fa-f]" ${count} digits)
    if(NOT "${${setting}}" MATCHES "^${digits}$")
        message(FATAL_ERROR "${setting} must be exactly ${count} hexadecimal digits.")
    endif()
endfunction()

require_hex_digits(TESSARIN_KEY_FILE_MASK 2)
require_hex_digits(TESSARIN_FIXED_KEY 12)

string(REGEX MATCHALL ".." FIXED_KEY_BYTES "${TESSARIN_FIXED_KEY}")
list(JOIN FIXED_KEY_BYTES ", 0x" FIXED_KEY_BYTES)
configure_file("${CMAKE_CURRENT_LIST_DIR}/../engine/Settings.h.in" generated/Settings.h @ONLY)
