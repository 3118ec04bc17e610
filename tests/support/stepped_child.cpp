/*
 * Forks a child joined to the test by two pipes that carry one byte a step: Pause writes to the
 * test and blocks until Resume answers, while AwaitPause takes the byte on the test's side. Start
 * comes first; Finish reaps the child and clears pid_, so that the destructor then has nothing to
 * kill.
 */
#include "stepped_child.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

void SteppedChild::Start(const std::function<int(SteppedChild &)> &body)
{
    int toTest[2], toChild[2];
    ASSERT_EQ(pipe(toTest), 0);
    ASSERT_EQ(pipe(toChild), 0);
    // Output still buffered at the fork would be in both processes and could come out twice.
    fflush(NULL);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
        // Each side closes the ends it does not use; a reader sees end of file only when no
        // process holds the writing end.
        close(toTest[0]);
        close(toChild[1]);
        out_ = toTest[1];
        in_ = toChild[0];
        _exit(body(*this));
    }
    close(toTest[1]);
    close(toChild[0]);
    in_ = toTest[0];
    out_ = toChild[1];
}

void SteppedChild::Pause()
{
    char step = 'p';
    if (write(out_, &step, 1) != 1 || read(in_, &step, 1) != 1)
        _exit(90);
}

bool SteppedChild::AwaitPause()
{
    // A child that has ended also wakes poll, but read then returns 0 and the result is false.
    struct pollfd ready = {in_, POLLIN, 0};
    char step = 0;
    return poll(&ready, 1, 30000) == 1 && read(in_, &step, 1) == 1;
}

void SteppedChild::Resume()
{
    char step = 'r';
    EXPECT_EQ(write(out_, &step, 1), 1);
}

void SteppedChild::Kill()
{
    if (pid_ > 0)
        kill(pid_, SIGKILL);
}

int SteppedChild::Finish()
{
    // Closed before the wait: a child still in Pause reads end of file and exits with 90 instead
    // of blocking waitpid for ever.
    close(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
    close(in_);
    pid_ = -1;
    return status;
}

SteppedChild::~SteppedChild()
{
    if (pid_ > 0 && waitpid(pid_, NULL, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, NULL, 0);
    }
}
