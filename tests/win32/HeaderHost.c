/* Tessarin.h as C99 beside windows.h, with both functions named GetVersion in one program. */
#include <stdio.h>
#include <windows.h>

#include "Tessarin.h"

int main(void) {
    const int windowsMajorVersion = LOBYTE(GetVersion());
    printf("%s, Windows %s\n", TessarinGetVersion(),
           windowsMajorVersion >= 5 && windowsMajorVersion <= 10 ? "too" : "?");
    printf("%d %d\n", (int)Matricula("1"), (int)DesFormat_Card());
    return 0;
}
