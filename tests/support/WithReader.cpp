// WithReader COMMAND...: runs a command while the simulated reader, with a factory card, is on Wine's COM40.
#include <iostream>

#include "tests/support/ReaderTerminal.h"

int main(int Count, char** Arguments) try {
    TSimulatedReader reader;
    reader.Latency = std::chrono::milliseconds(3);
    TReaderTerminal terminal(reader);
    TProgram program(terminal, {Arguments + 1, Arguments + Count});
    while (const auto line = program.ReadLine()) std::cout << *line << std::endl;
    return program.Finish();
} catch (const std::exception& failure) {
    std::cerr << "WithReader: " << failure.what() << '\n';
    return EXIT_FAILURE;
}
