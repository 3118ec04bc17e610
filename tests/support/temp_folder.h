// A private temporary folder for one test, removed with everything in it.
#pragma once

#include <string>
#include <vector>

// The names in a folder, sorted, "." and ".." left out; none when it cannot
// be listed.
std::vector<std::string> FolderNames(const std::string &path);

// Whether one of this process's descriptors holds the regular file that
// has, or had, that inode, its name gone or not.
bool ProcessHoldsInode(unsigned long long inode);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &Root() const { return root_; }
    std::string Path(const std::string &name) const;

    void Write(const std::string &name, const std::string &bytes) const;
    std::string Read(const std::string &name) const;
    bool Exists(const std::string &name) const;
    long long Size(const std::string &name) const; // -1 when missing
    unsigned Mode(const std::string &name) const;  // permission bits
    // The names in a folder inside it ("" for the root), sorted.
    std::vector<std::string> Names(const std::string &folder) const;

private:
    std::string root_;
};

// Makes the process's current directory a folder for as long as it lives.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string &folder);
    ~CurrentDirectory();

private:
    std::string previous_;
};

// Points XDG_CONFIG_HOME at a folder for as long as it lives, so that the
// registry of a test is its own. XDG_DATA_HOME goes to DataHome() inside
// it, so that the desktop files the association writes are the test's too
// (and the named mutexes that guard the key store, which live beside the
// registry). XDG_RUNTIME_DIR goes to a folder of its own, so that nothing a
// test plants there reaches another.
class PrivateRegistry {
public:
    explicit PrivateRegistry(const std::string &configHome);
    ~PrivateRegistry();
    std::string File() const; // the registry.reg inside it
    std::string DataHome() const;

private:
    std::string configHome_;
    std::string previous_;
    bool hadPrevious_;
    std::string previousData_;
    bool hadPreviousData_;
    TempFolder runtime_;
    std::string previousRuntime_;
    bool hadPreviousRuntime_;
};
