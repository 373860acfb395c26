#pragma once
// A temporary folder for the files of one fuzz run, made on first use and
// removed when the run ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

struct FuzzScratch {
    std::string path;
    FuzzScratch() {
        path = (std::filesystem::temp_directory_path() / "orvo_fuzz_XXXXXX").string();
        if (!::mkdtemp(path.data())) std::abort();
    }
    ~FuzzScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline const std::string& FuzzScratchFolder() {
    static const FuzzScratch scratch;
    return scratch.path;
}
