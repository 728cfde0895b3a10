#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& Content) {
        close(mkstemp(FPath.data()));
        std::ofstream(FPath, std::ios::binary) << Content;
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    ~TTemporaryFile() { unlink(Path()); }

    const char* Path() const { return FPath.c_str(); }

private:
    std::string FPath = std::filesystem::temp_directory_path() / "tessarin-XXXXXX";
};
