/* Tessarin: 1 KB contactless cards on a serial reader, for 32-bit Windows hosts. Valid C99 and C++.
 *
 * Call Initialize, then any card operations, then Finalize. Each call blocks until the reader has answered, and calls
 * must not overlap. Texts are 8-bit and NUL-terminated; those that the library returns remain its own. */
#ifndef TESSARIN_H
#define TESSARIN_H

#include <stdint.h>

#if defined(_WIN64)
#error "Tessarin.dll is a 32-bit library: build the host for 32-bit Windows."
#elif defined(_WIN32)
#define TESSARIN_CALL __stdcall
#else
#define TESSARIN_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. Only rcOk is success. A value with several meanings has a name for each. */
enum {
    rcOk = 0,
    rcBadKeyFile = -1,      /* the key file cannot be read, or does not end in a key */
    rcBadArgument = -2,     /* a malformed argument, or a null address where one is required */
    rcPortFailure = -3,     /* the COM port is missing, in use or unplugged, or none was chosen */
    rcInternalError = -4,   /* any other failure inside the library, such as lack of memory */
    rcNotReady = -5,        /* Initialize has not been called */
    rcAlreadyOpen = -5,     /* Initialize has been called before, and Finalize has not */
    rcBlockFailed = -5,     /* a single block could not be read, or Matricula could not write its block */
    rcNoReader = -8,        /* the reader gave no valid answer */
    rcBadLineSpeed = 100,   /* the line speed is not 9600, 19200, 38400 or 57600 */
    rcNoReply = 10052,      /* no valid answer to a sector login */
    rcLoginUnknown = 20019, /* an unknown answer to a sector login */
    rcLoginOk = 20020,      /* inside the library only: a sector login was accepted */
    rcWriteRefused = 20020, /* a block write was refused or not answered */
    rcNoCard = 20021,       /* no card on the reader, or a block failed in a whole-card transfer */
    rcLoginFailed = 20022,  /* none of the library's keys opens the sector */
    rcLoginError = 20023    /* the reader reported an error at a sector login */
};

/* Opens the reader.
 *   KeyFile     the file whose last 12 bytes hold the card key; null or empty keeps the key (at first all zeros)
 *   ComPort     1 for COM1 and so on (low 16 bits); 0 lets the user choose in a dialog
 *   LineSpeed   9600, 19200, 38400 or 57600
 *   ReaderMode  0 finds the reader at any speed and moves it to LineSpeed; 1 is for a reader that runs at LineSpeed
 *               already and numbers blocks within their sector
 * Finalize is also needed after rcBadLineSpeed, rcNoReader and rcPortFailure. */
int32_t TESSARIN_CALL Initialize(const char* KeyFile, int32_t ComPort, int32_t LineSpeed, int32_t ReaderMode);

/* Closes the reader. */
int32_t TESSARIN_CALL Finalize(void);

/* Stores the serial number of the card on the reader in *Serial, or 0 on failure. Reserved is ignored. */
int32_t TESSARIN_CALL SerialNumber(int32_t Reserved, uint32_t* Serial);

/* Erases the card and gives every sector the published key A0 A1 A2 A3 A4 A5. */
int32_t TESSARIN_CALL DesFormat_Card(void);

/* The library's version. The DLL exports this as GetVersion, a name that windows.h has taken. */
const char* TESSARIN_CALL TessarinGetVersion(void);

#ifdef __cplusplus
}
#endif

#endif
