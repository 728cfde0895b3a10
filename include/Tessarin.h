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
    rcPortFailure = -3,     /* the COM port is missing, in use or unplugged, or none was chosen: Finalize */
    rcInternalError = -4,   /* any other failure inside the library, such as lack of memory */
    rcNotReady = -5,        /* Initialize has not been called */
    rcAlreadyOpen = -5,     /* Initialize has been called before, and Finalize has not */
    rcBlockFailed = -5,     /* a single block could not be read, or Matricula could not write its block */
    rcNoReader = -8,        /* the reader gave no valid answer */
    rcBadVariable = -8,     /* no variable has this index, or it cannot be written */
    rcBadLineSpeed = 100,   /* the line speed is not 9600, 19200, 38400 or 57600 */
    rcNoReply = 10052,      /* no valid answer to a sector login */
    rcLoginUnknown = 20019, /* an unknown answer to a sector login */
    rcWriteRefused = 20020, /* a block write was refused or not answered */
    rcNoCard = 20021,       /* no card on the reader, or a block failed in a whole-card transfer */
    rcLoginFailed = 20022,  /* none of the library's keys opens the sector */
    rcLoginError = 20023    /* the reader reported an error at a sector login */
};

enum { CardRecordSize = 1581, CardVariableCount = 84 };

/* The whole card as text. A field ends at its first NUL or at its full width: do not count on a NUL. Load cuts a text
 * that is too long for its field. A time window is its start and its end, as in "08301745". */
typedef struct TTessarinCardRecord {
    char Matricula[13];   /* 12 digits */
    char Nibble1[3];      /* 0 to 15 */
    char Nibble2[3];      /* 0 to 15 */
    char Flag1[2];        /* 0 or 1 */
    char Flag2[2];        /* 0 or 1 */
    char Flag3[2];        /* 0 or 1 */
    char Flag4[2];        /* 0 or 1 */
    char Flag5[2];        /* 0 or 1 */
    char Flag6[2];        /* 0 or 1 */
    char Flag7[2];        /* 0 or 1 */
    char Nibble3[3];      /* 0 to 15 */
    char Nibble4[3];      /* 0 to 15 */
    char RawBytes[7];     /* six bytes of any value */
    char Number10A[11];   /* 10 digits */
    char Number6A[7];     /* 6 digits */
    char ByteValueA[3];   /* 0 to 255 */
    char ByteValueB[3];   /* 0 to 255 */
    char Number12[13];    /* 12 digits */
    char Number6B[7];     /* 6 digits */
    char Number6C[7];     /* 6 digits */
    char HighFlag[2];     /* 0 or 1 */
    char Number3[3];      /* 3 digits */
    char DigitList[28];   /* 28 digits */
    char TimeTable0[57];  /* seven time windows */
    char WordValueA[3];   /* 0 to 999 here, to 65535 through GetVariable and SetVariable */
    char WordValueB[4];   /* 0 to 9999 here, to 65535 through GetVariable and SetVariable */
    char WordValueC[4];   /* 0 to 9999 here, to 65535 through GetVariable and SetVariable */
    char Number10B[11];   /* 10 digits */
    char Number10C[11];   /* 10 digits */
    char WordValueD[4];   /* 0 to 9999 here, to 65535 through GetVariable and SetVariable */
    char Number10D[11];   /* 10 digits */
    char Number10E[11];   /* 10 digits */
    char WordValueE[4];   /* 0 to 9999 here, to 65535 through GetVariable and SetVariable */
    char Number10F[11];   /* 10 digits */
    char Number10G[11];   /* 10 digits */
    char WordValueF[4];   /* 0 to 9999 here, to 65535 through GetVariable and SetVariable */
    char WordValueG[4];   /* 0 to 9999 here, to 65535 through GetVariable and SetVariable */
    char WordValueH[4];   /* 0 to 9999 here, to 65535 through GetVariable and SetVariable */
    char Number10H[11];   /* 10 digits */
    char Number6D[7];     /* 6 digits */
    char TimeTable1[57];  /* seven time windows */
    char TimeTable2[57];  /* seven time windows */
    char TimeTable3[57];  /* seven time windows */
    char TimeTable4[57];  /* seven time windows */
    char TimeTable5[57];  /* seven time windows */
    char TimeTable6[57];  /* seven time windows */
    char TimeTable7[57];  /* seven time windows */
    char TimeTable8[57];  /* seven time windows */
    char TimeTable9[57];  /* seven time windows */
    char TimeTable10[57]; /* seven time windows */
    char TimeTable11[57]; /* seven time windows */
    char TimeTable12[57]; /* seven time windows */
    char TimeTable13[57]; /* seven time windows */
    char TimeTable14[57]; /* seven time windows */
    char TimeWindow1[9];  /* one time window */
    char TimeWindow2[9];  /* one time window */
    char TimeWindow3[9];  /* one time window */
    char TimeWindow4[9];  /* one time window */
    char TimeWindow5[9];  /* one time window */
    char TimeWindow6[9];  /* one time window */
    char ByteValueC[3];   /* 0 to 255 */
    char ByteValueD[3];   /* 0 to 255 */
    char ByteValueE[3];   /* 0 to 255 */
    char ByteValueF[3];   /* 0 to 255 */
    char ByteValueG[3];   /* 0 to 255 */
    char ByteValueH[3];   /* 0 to 255 */
    char Number10I[10];   /* 10 digits */
    char Number14A[14];   /* 14 digits */
    char Number14B[14];   /* 14 digits */

    /* Sectors 9 to 15: Load fills these with two digits for a byte, and Save ignores them. GetVariable and
     * SetVariable have one digit for a byte instead: 48 for Data (46 in sector 15), 7 for a Tail, 2 for Extra. */
    char Sector9Data[47];
    char Sector9Tail[6];
    char Sector10Data[47];
    char Sector10Tail[6];
    char Sector11Data[47];
    char Sector11Tail[6];
    char Sector12Data[47];
    char Sector12Tail[6];
    char Sector13Data[47];
    char Sector13Tail[6];
    char Sector14Data[47];
    char Sector14Tail[6];
    char Sector15Data[45];
    char Sector15Extra[2];
    char Sector15Tail[6];
} TTessarinCardRecord;

/* The index of a field, for GetVariable and SetVariable. It follows the record, but for 38 and 39. */
typedef uint8_t TCardVariable;
enum {
    cvMatricula = 0,
    cvNibble1 = 1,
    cvNibble2 = 2,
    cvFlag1 = 3,
    cvFlag2 = 4,
    cvFlag3 = 5,
    cvFlag4 = 6,
    cvFlag5 = 7,
    cvFlag6 = 8,
    cvFlag7 = 9,
    cvNibble3 = 10,
    cvNibble4 = 11,
    cvRawBytes = 12,
    cvNumber10A = 13,
    cvNumber6A = 14,
    cvByteValueA = 15,
    cvByteValueB = 16,
    cvNumber12 = 17,
    cvNumber6B = 18,
    cvNumber6C = 19,
    cvHighFlag = 20,
    cvNumber3 = 21,
    cvDigitList = 22,
    cvTimeTable0 = 23,
    cvWordValueA = 24,
    cvWordValueB = 25,
    cvWordValueC = 26,
    cvNumber10B = 27,
    cvNumber10C = 28,
    cvWordValueD = 29,
    cvNumber10D = 30,
    cvNumber10E = 31,
    cvWordValueE = 32,
    cvNumber10F = 33,
    cvNumber10G = 34,
    cvWordValueF = 35,
    cvWordValueG = 36,
    cvWordValueH = 37,
    cvNumber6D = 38,
    cvNumber10H = 39,
    cvTimeTable1 = 40,
    cvTimeTable2 = 41,
    cvTimeTable3 = 42,
    cvTimeTable4 = 43,
    cvTimeTable5 = 44,
    cvTimeTable6 = 45,
    cvTimeTable7 = 46,
    cvTimeTable8 = 47,
    cvTimeTable9 = 48,
    cvTimeTable10 = 49,
    cvTimeTable11 = 50,
    cvTimeTable12 = 51,
    cvTimeTable13 = 52,
    cvTimeTable14 = 53,
    cvTimeWindow1 = 54,
    cvTimeWindow2 = 55,
    cvTimeWindow3 = 56,
    cvTimeWindow4 = 57,
    cvTimeWindow5 = 58,
    cvTimeWindow6 = 59,
    cvByteValueC = 60,
    cvByteValueD = 61,
    cvByteValueE = 62,
    cvByteValueF = 63,
    cvByteValueG = 64,
    cvByteValueH = 65,
    cvNumber10I = 66,
    cvNumber14A = 67,
    cvNumber14B = 68,
    cvSector9Data = 69,
    cvSector9Tail = 70,
    cvSector10Data = 71,
    cvSector10Tail = 72,
    cvSector11Data = 73,
    cvSector11Tail = 74,
    cvSector12Data = 75,
    cvSector12Tail = 76,
    cvSector13Data = 77,
    cvSector13Tail = 78,
    cvSector14Data = 79,
    cvSector14Tail = 80,
    cvSector15Data = 81,
    cvSector15Extra = 82,
    cvSector15Tail = 83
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

/* Writes variables 0 to 68 to the card, and gives their sectors the card key. A malformed number is stored as 0; a
 * malformed time window gives rcBadArgument, with nothing written. But a time window of fewer than 8 characters, such
 * as "8301745", is not refused: it is stored as zeros, with rcOk. */
int32_t TESSARIN_CALL Save(TTessarinCardRecord Rec);

/* Reads the whole card into *Buffer. If the reader or the card fails, *Buffer is all zeros. */
int32_t TESSARIN_CALL Load(TTessarinCardRecord* Buffer);

/* Reads one variable (the low 8 bits of Index) and stores the result code in *ErrorCode. The text is valid until the
 * next GetVariable, is empty on failure, may be longer than the record's field, and for some numbers ends in a blank.
 */
const char* TESSARIN_CALL GetVariable(int32_t Index, int32_t* ErrorCode);

/* Writes one variable (the low 8 bits of Index) and leaves the others as they are. cvNumber6D cannot be written.
 * Malformed texts are treated as in Save, except that a Nibble, ByteValue or WordValue may end in blanks, as some texts
 * of GetVariable do. Where a sector's trailer is rewritten, the sector gets the card key. */
int32_t TESSARIN_CALL SetVariable(int32_t Index, const char* Value);

/* Rewrites the registration number, cvMatricula, from the first 12 characters of Text. */
int32_t TESSARIN_CALL Matricula(const char* Text);

/* Erases the card, writes the registration number Text, and gives every sector the card key. */
int32_t TESSARIN_CALL Format_Card(const char* Text);

/* Erases the card and gives every sector the published key A0 A1 A2 A3 A4 A5. A reader that numbers blocks within
 * their sector refuses this after sector 0. */
int32_t TESSARIN_CALL DesFormat_Card(void);

/* The library's version. The DLL exports this as GetVersion, a name that windows.h has taken. */
const char* TESSARIN_CALL TessarinGetVersion(void);

#ifdef __cplusplus
}
#endif

#endif
