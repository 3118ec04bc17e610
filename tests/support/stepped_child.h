// A part of a test run in a child process that tells the test where it is
// and waits there until the test lets it go on, so that two processes can
// be put in any order, and one killed at any step.
#pragma once

#include <sys/types.h>

#include <functional>

class SteppedChild {
public:
    SteppedChild() = default;
    SteppedChild(const SteppedChild &) = delete;
    SteppedChild &operator=(const SteppedChild &) = delete;
    // Kills the child if it still runs.
    ~SteppedChild();

    // Forks; body runs in the child with this object as its link to the
    // test, and its result is the child's exit code.
    void Start(const std::function<int(SteppedChild &)> &body);

    // In the child: tells the test it has come to a point, and waits.
    void Pause();

    // In the test: waits until the child pauses; false when it ended or
    // took far too long instead.
    bool AwaitPause();
    void Resume();
    // Ends the child at once, where it stands, as a kill -9 would.
    void Kill();

    // The child's wait status, once it has ended.
    int Finish();

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};
