/* What a Windows screen reader gets from the program, through Microsoft
 * Active Accessibility (oleacc), for the tests that drive it under Wine.
 *
 * win_msaa TITLE
 *   prints one line for each control of the top-level window titled TITLE,
 *   in the order of its child windows, as a screen reader asks for it
 *   (AccessibleObjectFromWindow, OBJID_CLIENT):
 *     control|<visible 0|1>|<name>|<keyboard shortcut>|<description>|<states>
 *   a property the object does not have reads "-"; <states> are the state
 *   bits' names, comma-separated. Exits 1 when no such window exists.
 *
 * win_msaa --focus COUNT SECONDS FILE
 *   listens for focus events (SetWinEventHook, EVENT_OBJECT_FOCUS) of every
 *   other process and writes into FILE, a line at a time: "listening" once
 *   the hook is in place, then "focus|<name>" for each event with the name
 *   of the object it names; ends after COUNT events or SECONDS. */
#define COBJMACROS
#include <windows.h>
#include <oleacc.h>
#include <stdio.h>
#include <stdlib.h>

/* IID_IAccessible of its own: on x86-64, MinGW's import library of oleacc
 * resolves the name to a piece of code rather than the GUID. */
static const GUID kAccessibleId = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

static FILE* out;
static int wanted_events;
static int seen_events;

static void put_wide(const wchar_t* text) {
  char utf8[2048];
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
  fputs(utf8, out);
}

static VARIANT self_child(void) {
  VARIANT child;
  VariantInit(&child);
  V_VT(&child) = VT_I4;
  V_I4(&child) = CHILDID_SELF;
  return child;
}

typedef HRESULT (*TextProperty)(IAccessible*, VARIANT, BSTR*);

/* One text property, or "-" where the object has none. */
static void put_property(IAccessible* object, VARIANT child, TextProperty property) {
  BSTR text = NULL;
  fputc('|', out);
  if (property(object, child, &text) == S_OK && text) {
    put_wide(text);
  } else {
    fputs("-", out);
  }
  SysFreeString(text);
}

static void put_states(IAccessible* object, VARIANT child) {
  VARIANT state;
  VariantInit(&state);
  fputc('|', out);
  if (IAccessible_get_accState(object, child, &state) != S_OK || V_VT(&state) != VT_I4) {
    fputs("-", out);
    return;
  }
  int first = 1;
  for (int bit = 0; bit < 31; ++bit) {
    if (!(V_I4(&state) & (1L << bit))) continue;
    wchar_t name[128] = L"";
    GetStateTextW(1UL << bit, name, 128);
    if (!first) fputc(',', out);
    put_wide(name);
    first = 0;
  }
  if (first) fputs("normal", out);
}

static HRESULT name_of(IAccessible* o, VARIANT c, BSTR* t) {
  return IAccessible_get_accName(o, c, t);
}
static HRESULT shortcut_of(IAccessible* o, VARIANT c, BSTR* t) {
  return IAccessible_get_accKeyboardShortcut(o, c, t);
}
static HRESULT description_of(IAccessible* o, VARIANT c, BSTR* t) {
  return IAccessible_get_accDescription(o, c, t);
}

static BOOL CALLBACK print_control(HWND control, LPARAM unused) {
  IAccessible* object = NULL;
  (void)unused;
  fprintf(out, "control|%d", IsWindowVisible(control) ? 1 : 0);
  if (AccessibleObjectFromWindow(control, (DWORD)OBJID_CLIENT, &kAccessibleId, (void**)&object) != S_OK ||
      !object) {
    fputs("|-|-|-|-\n", out);
    return TRUE;
  }
  VARIANT self = self_child();
  put_property(object, self, name_of);
  put_property(object, self, shortcut_of);
  put_property(object, self, description_of);
  put_states(object, self);
  fputc('\n', out);
  IAccessible_Release(object);
  return TRUE;
}

static void CALLBACK on_focus(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object_id,
                              LONG child_id, DWORD thread, DWORD time) {
  IAccessible* object = NULL;
  VARIANT child;
  (void)hook, (void)event, (void)thread, (void)time;
  VariantInit(&child);
  fputs("focus", out);
  if (AccessibleObjectFromEvent(window, object_id, child_id, &object, &child) == S_OK && object) {
    put_property(object, child, name_of);
    IAccessible_Release(object);
    VariantClear(&child);
  } else {
    fputs("|-", out);
  }
  fputc('\n', out);
  fflush(out);
  ++seen_events;
}

static int listen_for_focus(int seconds, const char* file) {
  out = fopen(file, "w");
  if (!out) return 2;
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, NULL, on_focus, 0, 0,
                                       WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  if (!hook) return 1;
  fputs("listening\n", out);
  fflush(out);
  const DWORD end = GetTickCount() + (DWORD)seconds * 1000;
  while (seen_events < wanted_events && (LONG)(end - GetTickCount()) > 0) {
    MsgWaitForMultipleObjects(0, NULL, FALSE, end - GetTickCount(), QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  UnhookWinEvent(hook);
  fclose(out);
  return 0;
}

int main(int argc, char** argv) {
  CoInitialize(NULL);
  if (argc == 5 && strcmp(argv[1], "--focus") == 0) {
    wanted_events = atoi(argv[2]);
    return listen_for_focus(atoi(argv[3]), argv[4]);
  }
  if (argc != 2) return 2;
  out = stdout;
  wchar_t title[256];
  MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, title, 256);
  HWND window = FindWindowW(NULL, title);
  if (!window) return 1;
  EnumChildWindows(window, print_control, 0);
  CoUninitialize();
  return 0;
}
