/* Wine starts a Windows process by executing its own 32-bit loader. When the kernel refuses that, this starts
 * bin/wine in its place. The C library is declared by hand, so that no 32-bit development package is needed. */
extern char** environ;
int* __errno_location(void);
int execve(const char* Path, char* const Arguments[], char* const Environment[]);
int execvp(const char* Command, char* const Arguments[]);
int unsetenv(const char* Name);

enum { ENOEXEC = 8 };

/* The 64-bit programs between one Wine process and the next cannot load this library. */
__attribute__((constructor)) static void LeaveTheEnvironment(void) { unsetenv("LD_PRELOAD"); }

int execv(const char* Path, char* const Arguments[]) {
    execve(Path, Arguments, environ);
    return *__errno_location() == ENOEXEC ? execvp("wine", Arguments) : -1;
}
