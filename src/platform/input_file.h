#pragma once
// A file opened for reading by its readers of outside bytes: regular files
// only (a device, pipe or folder is refused before anything blocks on it),
// read at offsets, closed with the object so others may write it at once.

#include <cstdint>
#include <string>

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False, with errno telling why, for a path that is not a readable regular file.
    bool Open(const std::u16string& path);
    void Close();
    // Hands the open descriptor to the caller, who closes it; -1 when none.
    int Release();
    bool IsOpen() const { return m_fd >= 0; }
    // The file's size in bytes when it was opened.
    std::int64_t Size() const { return m_size; }
    // Reads up to count bytes at the offset; gives the bytes read (fewer at
    // the end of the file, 0 past it or on an error).
    std::int64_t ReadAt(std::int64_t offset, void* out, std::int64_t count) const;

private:
    int m_fd = -1;
    std::int64_t m_size = 0;
};
