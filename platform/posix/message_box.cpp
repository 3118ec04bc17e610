/*
 * Stands in for the message box without drawing one: each call is recorded, shown to an optional
 * hook, then answered from a queue or by default.
 */
#include <deque>

#include "headless.h"
#include "user32_reset.h"

namespace {

std::vector<headless::MessageBoxRecord> recordedBoxes;
std::deque<int> queuedAnswers;
std::function<void(const headless::MessageBoxRecord &)> boxShowing;

} // namespace

namespace headless {

// The reference is to the live list, so later boxes appear in it and a clear empties it.
const std::vector<MessageBoxRecord> &MessageBoxes()
{
    return recordedBoxes;
}

void ClearMessageBoxes()
{
    recordedBoxes.clear();
}

void QueueMessageBoxAnswer(int answer)
{
    queuedAnswers.push_back(answer);
}

void WhileMessageBoxShows(std::function<void(const MessageBoxRecord &)> hook)
{
    boxShowing = hook;
}

} // namespace headless

// Unlike ClearMessageBoxes, this also drops unused answers and the hook, which would otherwise act
// on later boxes.
void headless_parts::ResetMessageBoxes()
{
    recordedBoxes.clear();
    queuedAnswers.clear();
    boxShowing = nullptr;
}

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption,
                                  UINT flags)
{
    recordedBoxes.push_back(
        {owner, text ? text : "", caption ? caption : "", flags});
    // Runs before the queue is read, so the hook can still queue this box's answer.
    if (boxShowing)
        boxShowing(recordedBoxes.back());
    if (!queuedAnswers.empty()) {
        int answer = queuedAnswers.front();
        queuedAnswers.pop_front();
        return answer;
    }
    // The low four bits hold the button set: MB_YESNO | MB_ICONQUESTION is 0x24, masked to 4, so
    // IDYES; MB_OKCANCEL gives IDOK.
    return (flags & 0x0F) == MB_YESNO ? IDYES : IDOK;
}
