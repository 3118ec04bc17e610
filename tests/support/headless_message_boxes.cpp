// Message boxes: each one recorded, and answered from the queue.

#include <deque>

#include "headless_parts.h"

namespace {

// MessageBoxes hands out a reference to this list, so a caller that keeps it sees later boxes and
// clears too.
std::vector<headless::MessageBoxRecord> recordedBoxes;
std::deque<int> queuedAnswers;
std::function<void(const headless::MessageBoxRecord &)> boxShowing;

} // namespace

namespace headless {

const std::vector<MessageBoxRecord> &MessageBoxes()
{
    headless_parts::Install();
    return recordedBoxes;
}

void ClearMessageBoxes()
{
    recordedBoxes.clear();
}

void QueueMessageBoxAnswer(int answer)
{
    headless_parts::Install();
    queuedAnswers.push_back(answer);
}

void WhileMessageBoxShows(std::function<void(const MessageBoxRecord &)> hook)
{
    headless_parts::Install();
    boxShowing = hook;
}

} // namespace headless

void headless_parts::ResetMessageBoxes()
{
    recordedBoxes.clear();
    queuedAnswers.clear();
    boxShowing = nullptr;
}

// The hook runs before the queue is read, so it can still queue the answer to the very box it is
// shown. With nothing queued, a yes/no box gets IDYES and any other box IDOK. The record passed to
// the hook stays valid only until another box is recorded or the records are cleared.
int headless_parts::AnswerBox(HWND owner, const char *text,
                              const char *caption, UINT flags)
{
    recordedBoxes.push_back({owner, text, caption, flags});
    if (boxShowing)
        boxShowing(recordedBoxes.back());
    if (!queuedAnswers.empty()) {
        int answer = queuedAnswers.front();
        queuedAnswers.pop_front();
        return answer;
    }
    return (flags & 0x0F) == MB_YESNO ? IDYES : IDOK;
}
