// What the registry shows the other parts of the stand-in: a read-only look
// at one version of its keys, and the one observer it tells of each commit.
// How the keys are kept stays the registry's own.
#pragma once

#include <string>

#include "win32_posix.h"

namespace registry {

class Tree;

// One version of the keys, for as long as the call it is given to lasts.
class CommitView {
public:
    explicit CommitView(const Tree &tree) : tree_(tree) {}

    // The type and bytes of the key's value of that name ("" for the
    // default value); false when the key or the value is not there. Key
    // paths and value names are found as the registry has them, ASCII
    // letters without case.
    bool ReadValue(const std::string &keyPath, const std::string &valueName,
                   DWORD *type, std::string *data) const;

private:
    const Tree &tree_;
};

// A key name fits when it is not too long and holds no control character
// and no backslash.
bool IsValidKeyName(const std::string &name);

// Another part of the stand-in that keeps files of its own in step with the
// registry's keys (the desktop's association files). It is called with the
// keys the file holds (none when there is no file, or it could not be read)
// and the keys about to be committed, before the registry file is written;
// an error it returns fails the call, which then changes nothing. When the
// file then cannot be written, it is called once more with the two the
// other way round, its result ignored. The registry knows nothing of who it
// is: the Linux entry registers it.
typedef LONG (*CommitObserver)(const CommitView &committed,
                               const CommitView &next);
void SetCommitObserver(CommitObserver observer);

} // namespace registry
