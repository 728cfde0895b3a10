/* A small host that takes a card through its paces. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Tessarin.h"

/* A field need not end in a NUL, so "%.*s" prints it. */
#define FIELD(Field) (int)sizeof(Field), (Field)

/* Starts a step's line, and finishes it too if the step failed. */
static int Failed(const char* Step, int32_t Result) {
    printf("%-14s", Step);
    if (Result != rcOk) printf("failed with result %d\n", (int)Result);
    return Result != rcOk;
}

static int Mismatch(void) {
    puts("That is not what was written.");
    return EXIT_FAILURE;
}

static int UseCard(void) {
    uint32_t serial = 0;
    if (Failed("SerialNumber", SerialNumber(0, &serial))) return EXIT_FAILURE;
    printf("card %08X\n", (unsigned)serial);

    if (Failed("Format_Card", Format_Card("202600000042"))) return EXIT_FAILURE;
    puts("ok");

    const TTessarinCardRecord saved = {.Matricula = "202600000042", .Flag1 = "1", .TimeWindow1 = "08301745"};
    if (Failed("Save", Save(saved))) return EXIT_FAILURE;
    puts("ok");

    TTessarinCardRecord loaded;
    if (Failed("Load", Load(&loaded))) return EXIT_FAILURE;
    printf("Matricula %.*s, Flag1 %.*s, TimeWindow1 %.*s\n", FIELD(loaded.Matricula), FIELD(loaded.Flag1),
           FIELD(loaded.TimeWindow1));
    if (memcmp(loaded.TimeWindow1, saved.TimeWindow1, sizeof saved.TimeWindow1) != 0) return Mismatch();

    if (Failed("SetVariable", SetVariable(cvWordValueB, "1500"))) return EXIT_FAILURE;
    puts("ok");

    int32_t result = rcOk;
    const char* text = GetVariable(cvWordValueB, &result);
    if (Failed("GetVariable", result)) return EXIT_FAILURE;
    printf("WordValueB \"%s\"\n", text);
    return atoi(text) == 1500 ? EXIT_SUCCESS : Mismatch();
}

int main(int Count, char** Arguments) {
    char* portEnd = NULL;
    const long port = Count == 4 ? strtol(Arguments[2], &portEnd, 10) : 0;
    if (!portEnd || *portEnd != '\0') {
        fputs(
            "Usage: Example KEY-FILE PORT SPEED\n"
            "  PORT   3 for COM3, or 0 to choose in a dialog\n"
            "  SPEED  9600, 19200, 38400 or 57600\n"
            "This OVERWRITES the card on the reader, and locks it with the key in KEY-FILE.\n",
            stderr);
        return EXIT_FAILURE;
    }
    setvbuf(stdout, NULL, _IONBF, 0);

    int status = EXIT_FAILURE;
    const int32_t opened = Initialize(Arguments[1], port, atoi(Arguments[3]), 0);
    if (!Failed("Initialize", opened)) {
        printf("ok, library version %s\n", TessarinGetVersion());
        status = UseCard();
    }
    /* Every other failure of Initialize still needs a Finalize. */
    if (opened == rcBadKeyFile) return EXIT_FAILURE;
    if (Failed("Finalize", Finalize())) return EXIT_FAILURE;
    puts("ok");
    return status;
}
