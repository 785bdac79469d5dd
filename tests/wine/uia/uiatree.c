/*
 * numsys_uia: prints the UI Automation tree of every top-level window of a
 * Qt 5 program that runs, as a screen reader reads it through the UI
 * Automation client API (UiaNodeFromHandle, UiaNavigate, UiaGetPropertyValue).
 *
 *   numsys_uia          prints the trees once
 *   numsys_uia --serve  prints them for each line read, until the input ends:
 *                       those of the windows on screen for an empty line,
 *                       of the hidden ones too for "all"; with only the
 *                       first six properties for "brief"
 *
 * Each window and each element is one line of JSON; a window's elements
 * follow it, depth first, each with its depth below the window; a line
 * "end" closes each printing. The functions are looked up at run time:
 * they are in uiautomationcore.dll from Windows 7 on, but not in the
 * toolchain's import libraries.
 *
 * Exits 0, or 1 when uiautomationcore.dll lacks them, 2 on a wrong command line.
 */
#include <windows.h>
#include <oleauto.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

typedef struct node__ *node_t;

enum { navigate_next_sibling = 1, navigate_first_child = 3 };
enum { condition_true = 0 };
enum { scope_element = 1 };
enum { mode_full = 1 };

struct condition {
    int type;
};

struct cache_request {
    struct condition *view;
    int scope;
    int *properties;
    int property_count;
    int *patterns;
    int pattern_count;
    int mode;
};

typedef HRESULT(WINAPI *node_from_handle_t)(HWND, node_t *);
typedef HRESULT(WINAPI *navigate_t)(node_t, int, struct condition *, struct cache_request *,
    SAFEARRAY **, BSTR *);
typedef HRESULT(WINAPI *property_value_t)(node_t, int, VARIANT *);
typedef HRESULT(WINAPI *node_from_variant_t)(VARIANT *, node_t *);
typedef BOOL(WINAPI *node_release_t)(node_t);

static node_from_handle_t node_from_handle;
static navigate_t navigate;
static property_value_t property_value;
static node_from_variant_t node_from_variant;
static node_release_t node_release;

/* The elements' properties printed, by UI Automation's ids; a brief
 * printing has the first few: each is a cross-process call, and Wine's take
 * some hundredths of a second. */
static const struct {
    const char *key;
    int id;
} properties[] = {
    {"type", 30003}, /* ControlType */
    {"name", 30005},
    {"help", 30013}, /* HelpText */
    {"enabled", 30010},
    {"offscreen", 30022},
    {"rect", 30001}, /* BoundingRectangle */
    {"description", 30159}, /* FullDescription, Windows 10 1703 on */
    {"class", 30012},
    {"focused", 30008}, /* HasKeyboardFocus */
    {"focusable", 30009}, /* IsKeyboardFocusable */
};
enum { brief_properties = 6 };
static size_t property_count = sizeof properties / sizeof *properties;

static void put_string(const wchar_t *text, UINT length)
{
    putchar('"');
    for (UINT i = 0; i < length; ++i) {
        wchar_t c = text[i];
        if (c == L'"' || c == L'\\')
            printf("\\%c", (char)c);
        else if (c < 0x20 || (c >= 0xd800 && c <= 0xdfff))
            printf("\\u%04x", (unsigned)c);
        else {
            char bytes[4];
            int size = WideCharToMultiByte(CP_UTF8, 0, &c, 1, bytes, sizeof bytes, NULL, NULL);
            fwrite(bytes, 1, (size_t)size, stdout);
        }
    }
    putchar('"');
}

/* A property's value as JSON; null where the element gives none. */
static void put_value(VARIANT *value)
{
    switch (V_VT(value)) {
    case VT_BSTR:
        put_string(V_BSTR(value), SysStringLen(V_BSTR(value)));
        break;
    case VT_I4:
        printf("%ld", (long)V_I4(value));
        break;
    case VT_BOOL:
        printf(V_BOOL(value) ? "true" : "false");
        break;
    case VT_R8 | VT_ARRAY: {
        SAFEARRAY *array = V_ARRAY(value);
        LONG low = 0, high = -1;
        SafeArrayGetLBound(array, 1, &low);
        SafeArrayGetUBound(array, 1, &high);
        putchar('[');
        for (LONG i = low; i <= high; ++i) {
            double number = 0;
            SafeArrayGetElement(array, &i, &number);
            printf(i > low ? ",%.0f" : "%.0f", number);
        }
        putchar(']');
        break;
    }
    default:
        printf("null");
    }
}

/* Prints the element; tells whether it may have children: Qt's labels,
 * fields, buttons, links and menu items have none, and the walk spares Wine
 * the calls that would ask. */
static int put_element(node_t node, int depth)
{
    int parent = 1;
    printf("{\"depth\":%d", depth);
    for (size_t i = 0; i < property_count; ++i) {
        VARIANT value;
        VariantInit(&value);
        printf(",\"%s\":", properties[i].key);
        if (SUCCEEDED(property_value(node, properties[i].id, &value)))
            put_value(&value);
        else
            printf("null");
        if (properties[i].id == 30003 && V_VT(&value) == VT_I4) {
            LONG type = V_I4(&value);
            parent = type != 50000 && type != 50004 && type != 50005 && type != 50011
                && type != 50020;
        }
        VariantClear(&value);
    }
    printf("}\n");
    return parent;
}

/* The element next to node in the direction, or NULL. */
static node_t step(node_t node, int direction)
{
    struct condition all = {condition_true};
    struct cache_request request = {&all, scope_element, NULL, 0, NULL, 0, mode_full};
    SAFEARRAY *data = NULL;
    BSTR structure = NULL;
    node_t next = NULL;
    if (SUCCEEDED(navigate(node, direction, &all, &request, &data, &structure)) && data) {
        LONG index[2] = {0, 0};
        VARIANT element;
        VariantInit(&element);
        if (SUCCEEDED(SafeArrayGetElement(data, index, &element)))
            node_from_variant(&element, &next);
        VariantClear(&element);
    }
    if (data)
        SafeArrayDestroy(data);
    SysFreeString(structure);
    return next;
}

static void put_subtree(node_t node, int depth)
{
    if (!put_element(node, depth))
        return;
    for (node_t child = step(node, navigate_first_child); child;) {
        put_subtree(child, depth + 1);
        node_t next = step(child, navigate_next_sibling);
        node_release(child);
        child = next;
    }
}

/* Qt 5.15 names the classes of its windows Qt5158QWindow... after its version. */
static BOOL CALLBACK visit(HWND window, LPARAM all)
{
    wchar_t name[256], title[512];
    if (!GetClassNameW(window, name, 256) || wcsncmp(name, L"Qt5", 3) != 0
        || !wcsstr(name, L"QWindow") || (!all && !IsWindowVisible(window)))
        return TRUE;
    int length = GetWindowTextW(window, title, 512);
    printf("{\"window\":%lu,\"visible\":%s,\"title\":", (unsigned long)(ULONG_PTR)window,
        IsWindowVisible(window) ? "true" : "false");
    put_string(title, (UINT)(length > 0 ? length : 0));
    printf(",\"windowclass\":");
    put_string(name, (UINT)wcslen(name));
    printf("}\n");
    node_t node = NULL;
    if (SUCCEEDED(node_from_handle(window, &node)) && node) {
        put_subtree(node, 0);
        node_release(node);
    }
    return TRUE;
}

static void put_trees(int all)
{
    EnumWindows(visit, all);
    printf("end\n");
    fflush(stdout);
}

int main(int argc, char **argv)
{
    int serve = argc == 2 && strcmp(argv[1], "--serve") == 0;
    if (argc > 2 || (argc == 2 && !serve))
        return 2;
    HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    if (!core)
        return 1;
    node_from_handle = (node_from_handle_t)(void (*)(void))GetProcAddress(core, "UiaNodeFromHandle");
    navigate = (navigate_t)(void (*)(void))GetProcAddress(core, "UiaNavigate");
    property_value = (property_value_t)(void (*)(void))GetProcAddress(core, "UiaGetPropertyValue");
    node_from_variant = (node_from_variant_t)(void (*)(void))GetProcAddress(core, "UiaHUiaNodeFromVariant");
    node_release = (node_release_t)(void (*)(void))GetProcAddress(core, "UiaNodeRelease");
    if (!node_from_handle || !navigate || !property_value || !node_from_variant || !node_release)
        return 1;
    CoInitializeEx(NULL, COINIT_MULTITHREADED);
    _setmode(_fileno(stdout), _O_BINARY);
    if (serve) {
        char line[64];
        while (fgets(line, sizeof line, stdin)) {
            property_count = strncmp(line, "brief", 5) == 0 ? brief_properties
                                                            : sizeof properties / sizeof *properties;
            put_trees(strncmp(line, "all", 3) == 0);
        }
    } else {
        put_trees(1);
    }
    CoUninitialize();
    return 0;
}
