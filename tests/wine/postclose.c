/*
 * numsys_postclose: posts WM_CLOSE, as any other program may, to each hidden
 * top-level window with the title given that no window owns: the hidden main
 * window of a program, not the windows it owns.
 *
 *   numsys_postclose TITLE
 *
 * Exits 0 when it posted to at least one window, 1 when it found none, 2 on
 * a wrong command line.
 */
#include <windows.h>
#include <shellapi.h>

#include <wchar.h>

struct search {
    const wchar_t *title;
    int posted;
};

static BOOL CALLBACK visit(HWND window, LPARAM data)
{
    struct search *search = (struct search *)data;
    wchar_t text[512];
    if (IsWindowVisible(window) || GetWindow(window, GW_OWNER))
        return TRUE;
    if (GetWindowTextW(window, text, (int)(sizeof text / sizeof *text)) > 0
        && wcscmp(text, search->title) == 0 && PostMessageW(window, WM_CLOSE, 0, 0))
        ++search->posted;
    return TRUE;
}

int main(void)
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 2)
        return 2;
    struct search search = {arguments[1], 0};
    EnumWindows(visit, (LPARAM)&search);
    LocalFree(arguments);
    return search.posted > 0 ? 0 : 1;
}
