#pragma once
// Sets the process-wide version of the file being read, which the figure and
// mesh records test (MeshRecordVersion), for the scope's lifetime. At its end,
// also when the read failed or threw, the version goes back to what it was:
// outside every scope, 2, the version the program writes.

class FileVersionScope {
public:
    explicit FileVersionScope(int version);
    ~FileVersionScope();
    FileVersionScope(const FileVersionScope&) = delete;
    FileVersionScope& operator=(const FileVersionScope&) = delete;

private:
    int m_previous;
};
