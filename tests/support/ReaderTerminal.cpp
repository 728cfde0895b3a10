#include "tests/support/ReaderTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

template <typename TResult>
TResult Checked(TResult Result, const char* What) {
    if (Result < 0) throw std::system_error(errno, std::generic_category(), What);
    return Result;
}

TSimulatedReader::TTime Now() { return std::chrono::steady_clock::now().time_since_epoch(); }

termios Attributes(int Terminal) {
    termios attributes{};
    Checked(tcgetattr(Terminal, &attributes), "tcgetattr");
    return attributes;
}

void OpenPipe(TDescriptor& ReadEnd, TDescriptor& WriteEnd) {
    std::array<int, 2> ends{};
    Checked(pipe2(ends.data(), O_CLOEXEC), "pipe");
    ReadEnd.Reset(ends[0]);
    WriteEnd.Reset(ends[1]);
}

}  // namespace

void TDescriptor::Reset(int Number) {
    if (FNumber >= 0) close(FNumber);
    FNumber = Number;
}

TReaderTerminal::TReaderTerminal(TSimulatedReader& Reader)
    : FReader(Reader), FReaderEnd(Checked(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK), "posix_openpt")) {
    Checked(unlockpt(FReaderEnd), "unlockpt");
    OpenHostEnd();

    // Raw, but otherwise set up wrongly, as another program might have left a port.
    auto attributes = Attributes(FHostEnd);
    cfmakeraw(&attributes);
    cfsetspeed(&attributes, B1200);
    attributes.c_cflag |= CSTOPB | CRTSCTS;
    attributes.c_iflag |= IXON | IXOFF;
    Checked(tcsetattr(FHostEnd, TCSANOW, &attributes), "tcsetattr");

    const char* link = std::getenv("TESSARIN_READER_LINK");
    if (!link) throw std::runtime_error("TESSARIN_READER_LINK is not set: start this through ./run");
    std::filesystem::remove(link);
    std::filesystem::create_symlink(ptsname(FReaderEnd), link);
}

void TReaderTerminal::OpenHostEnd() {
    FHostEnd.Reset(Checked(open(ptsname(FReaderEnd), O_RDWR | O_NOCTTY | O_CLOEXEC), "open"));
}

void TReaderTerminal::ServeUntilReadable(int Descriptor) {
    std::array<pollfd, 2> watched{{{Descriptor, POLLIN, 0}, {FReaderEnd, POLLIN, 0}}};
    while (watched[0].revents == 0) {
        const auto next = FReader.NextTransmission();
        const auto wait = next ? std::max<int64_t>((*next - Now()).count(), 0) : 0;
        const timespec limit{wait / 1'000'000'000, wait % 1'000'000'000};
        Checked(ppoll(watched.data(), watched.size(), next ? &limit : nullptr, nullptr), "ppoll");
        if (FReaderEnd >= 0) Exchange();
    }
}

void TReaderTerminal::Exchange() {
    std::array<uint8_t, 256> heard{};
    for (ssize_t count = 0; (count = read(FReaderEnd, heard.data(), heard.size())) > 0;) {
        FReader.Receive(std::span(heard).first(static_cast<size_t>(count)), LineSpeed(), Now());
    }
    Send(FReader.Transmit(Now()));
}

void TReaderTerminal::Send(const TBytes& Bytes) {
    if (!Bytes.empty()) Checked(write(FReaderEnd, Bytes.data(), Bytes.size()), "write");
}

int32_t TReaderTerminal::LineSpeed() const {
    const auto attributes = Attributes(FHostEnd);
    switch (cfgetospeed(&attributes)) {
        case B9600: return 9600;
        case B19200: return 19200;
        case B38400: return 38400;
        case B57600: return 57600;
        default: return 0;
    }
}

std::string TReaderTerminal::LineSettings() const {
    const auto attributes = Attributes(FHostEnd);
    auto text = std::to_string(LineSpeed());
    text += (attributes.c_cflag & (CSIZE | PARENB | CSTOPB)) == CS8 ? " 8N1" : " not 8N1";
    if (attributes.c_cflag & CRTSCTS) text += " RTS/CTS";
    if (attributes.c_iflag & (IXON | IXOFF)) text += " XON/XOFF";
    return text;
}

bool TReaderTerminal::IsOpenElsewhere() {
    FHostEnd.Reset();
    pollfd line{FReaderEnd, 0, 0};
    Checked(poll(&line, 1, 0), "poll");
    OpenHostEnd();
    return (line.revents & POLLHUP) == 0;
}

void TReaderTerminal::DeliverLateBytes() { Send(FReader.Transmit(TSimulatedReader::TTime::max())); }

void TReaderTerminal::Jam() { Checked(tcflow(FHostEnd, TCOOFF), "tcflow"); }

void TReaderTerminal::Unplug() {
    FHostEnd.Reset();
    FReaderEnd.Reset();
}

TProgram::TProgram(TReaderTerminal& Terminal, TLines Arguments) : FTerminal(Terminal) {
    TDescriptor itsInput;
    TDescriptor itsOutput;
    OpenPipe(itsInput, FInput);
    OpenPipe(FOutput, itsOutput);

    std::vector<char*> argv;
    for (auto& argument : Arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions{};
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, itsInput, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, itsOutput, STDOUT_FILENO);
    const int error = posix_spawnp(&FProcess, Arguments.at(0).c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::system_error(error, std::generic_category(), Arguments[0]);
}

TProgram::~TProgram() {
    if (FProcess == 0) return;
    kill(FProcess, SIGKILL);
    Finish();
}

void TProgram::WriteLine(const std::string& Line) { Checked(dprintf(FInput, "%s\n", Line.c_str()), "dprintf"); }

std::optional<std::string> TProgram::ReadLine() {
    std::string line;
    for (char character = 0; character != '\n';) {
        FTerminal.ServeUntilReadable(FOutput);
        if (read(FOutput, &character, 1) != 1) return std::nullopt;
        if (character != '\r' && character != '\n') line += character;
    }
    return line;
}

TLines TProgram::ReadAllLines() {
    TLines lines;
    while (const auto line = ReadLine()) lines.push_back(*line);
    return lines;
}

int TProgram::Finish() {
    FInput.Reset();
    int status = 0;
    waitpid(std::exchange(FProcess, 0), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
}
