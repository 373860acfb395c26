#pragma once
// The native file depth: how many native drawing file reads and writes are in
// progress. A curve record written or read while it is above 0 leaves out the
// outline lists and the mesh of a plain curve (they are rebuilt after
// reading). The document's save and open hold a NativeFileScope for the whole
// write or read; undo snapshots, the spill file and the clipboard never do.
//
// Process-wide, used on the user-interface thread only.

// The number of native file reads and writes in progress.
int NativeFileDepth();

// Raises the depth by one for its lifetime, early returns and exceptions included.
class NativeFileScope {
public:
    NativeFileScope();
    ~NativeFileScope();
    NativeFileScope(const NativeFileScope&) = delete;
    NativeFileScope& operator=(const NativeFileScope&) = delete;
};

// Back to 0 (tests).
void ResetNativeFileDepth();
