// The modal loop of the dialog manager: DialogBoxParamA makes the window
// from its template, and the presentation lets a person use it until it
// has ended.

#include "user32_input.h"
#include "user32_presentation.h"
#include "user32_windows.h"

namespace {

const INT_PTR DialogFailed = -1;

std::string TemplateName(LPCSTR templateName)
{
    uintptr_t name = (uintptr_t)templateName;
    return name <= 0xFFFF ? std::to_string(name) : std::string(templateName);
}

} // namespace

extern "C" INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance,
                                          LPCSTR templateName, HWND owner,
                                          DLGPROC procedure, LPARAM param)
{
    // The stand-in has one module, so any instance handle (or none) finds
    // the program's templates; they are known by number only.
    (void)instance;
    uintptr_t name = (uintptr_t)templateName;
    DialogTemplate source;
    if (name > 0xFFFF || !FindDialogTemplate((int)name, source)) {
        user32::RecordFault("DialogBoxParamA: no dialog template " +
                            TemplateName(templateName));
        return DialogFailed;
    }
    if (owner != NULL && user32::LiveWindow(owner) == NULL) {
        user32::RecordFault("DialogBoxParamA: dialog " +
                            std::to_string(source.id) +
                            " given an owner that is no window");
        return DialogFailed;
    }
    if (procedure == NULL) {
        user32::RecordFault("DialogBoxParamA: dialog " +
                            std::to_string(source.id) +
                            " given no dialog procedure");
        return DialogFailed;
    }

    const Presentation &presentation = CurrentPresentation();
    HWND__ window;
    user32::BuildWindow(window, source, procedure, owner);
    user32::AddLiveWindow(&window);

    // A modal window keeps its owner from being used until it ends.
    bool ownerWasEnabled = owner != NULL && owner->enabled;
    if (ownerWasEnabled)
        owner->enabled = false;

    user32::SendToDialog(&window, WM_INITDIALOG, 0, param);
    user32::SetFirstFocus(&window);
    if (!window.ended)
        presentation.runDialog(&window);
    if (!window.ended) {
        user32::RecordFault("dialog " + std::to_string(source.id) +
                            " did not end, even on WM_CLOSE; ended by force");
        window.ended = true;
        window.result = DialogFailed;
    }

    if (ownerWasEnabled)
        owner->enabled = true;
    window.destroying = true;
    user32::SendToDialog(&window, WM_DESTROY, 0, 0);
    presentation.destroyWindow(&window);
    user32::RemoveLiveWindow(&window);
    // The owner takes input again with the focus where it was, on the
    // control that opened this window.
    if (owner != NULL)
        user32::GiveBackFocus(owner);
    return window.result;
}

extern "C" BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    if (user32::LiveWindow(dialog) == NULL)
        return FALSE;
    // Ending again, as a close handling repeated on WM_DESTROY does, keeps
    // the result the window ended with.
    if (!dialog->ended) {
        dialog->ended = true;
        dialog->result = result;
    }
    return TRUE;
}
