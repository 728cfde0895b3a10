# The build settings reach the code, and a mistyped one stops the build instead of giving a wrong key.
file(REMOVE_RECURSE "${SCRATCH}")

function(configure mask key expected)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${SCRATCH}" -G Ninja
                "-DTESSARIN_KEY_FILE_MASK=${mask}" "-DTESSARIN_FIXED_KEY=${key}"
        RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE outcome)
    if(NOT failed)
        file(READ "${SCRATCH}/generated/Settings.h" outcome)
    endif()
    if(NOT outcome MATCHES "${expected}")
        message(FATAL_ERROR "Mask '${mask}' and key '${key}' should give '${expected}', but gave:\n${outcome}")
    endif()
endfunction()

configure(00 0102030a0B0c "KeyFileMask = 0x00;.*FixedKey{0x01, 0x02, 0x03, 0x0a, 0x0B, 0x0c}")
configure(5 010203040506 "TESSARIN_KEY_FILE_MASK must be")
configure(5G 010203040506 "TESSARIN_KEY_FILE_MASK must be")
configure(5A 01020304050607 "TESSARIN_FIXED_KEY must be")
