// What a screen reader learns of the form's buttons beyond what the system
// knows of any button: the tooltip, as the accessible description.
//
// An assistive technology asks a window for its accessible object with
// WM_GETOBJECT. The system's own object for a button (oleacc's
// CreateStdAccessibleObject) has its name without the "&", its shortcut
// ("Alt+B"), its states and its focus events, but no description. A button
// with a tooltip answers with an object of its own that hands every question
// to the system's object, except the one for its description.
//
// oleacc is loaded when the first question comes, from the system folder (a
// medium is no place to load code from), and its calls are looked up there:
// a program that nobody asks loads none of it, and the program still starts
// where it is missing. Windows 2000 has all of it.
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <new>

#include "ui/win32/win32_form_window.h"

namespace ui::win32 {
namespace {

struct AccessibilityCalls {
  decltype(&CreateStdAccessibleObject) create_standard_object = nullptr;
  decltype(&LresultFromObject) result_from_object = nullptr;
  decltype(&SysAllocString) allocate_string = nullptr;
  decltype(&SysFreeString) free_string = nullptr;

  bool available() const {
    return create_standard_object && result_from_object && allocate_string && free_string;
  }
};

// A library from the system folder, and the libraries it needs from there.
HMODULE system_library(const wchar_t* name) {
  wchar_t path[MAX_PATH + 16];
  UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  path[length++] = L'\\';
  for (; *name && length < MAX_PATH + 15; ++name) path[length++] = *name;
  path[length] = L'\0';
  return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

template <class Function>
Function call_in(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                : nullptr;
}

AccessibilityCalls load_calls() {
  AccessibilityCalls calls;
  // The object reaches the asking process through COM, which wants this
  // thread, the one of every window, in a single-threaded apartment.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return calls;
  const HMODULE oleacc = system_library(L"oleacc.dll");
  const HMODULE oleaut = system_library(L"oleaut32.dll");
  calls.create_standard_object =
      call_in<decltype(calls.create_standard_object)>(oleacc, "CreateStdAccessibleObject");
  calls.result_from_object = call_in<decltype(calls.result_from_object)>(oleacc, "LresultFromObject");
  calls.allocate_string = call_in<decltype(calls.allocate_string)>(oleaut, "SysAllocString");
  calls.free_string = call_in<decltype(calls.free_string)>(oleaut, "SysFreeString");
  return calls;
}

const AccessibilityCalls& accessibility_calls() {
  static const AccessibilityCalls calls = load_calls();
  return calls;
}

bool is_self(const VARIANT& child) {
  return V_VT(&child) == VT_I4 && V_I4(&child) == CHILDID_SELF;
}

// The system's accessible object of a button, with a description.
class DescribedButton final : public IAccessible, public IOleWindow {
 public:
  // Takes over one reference to `system`; `description` is copied.
  DescribedButton(HWND button, IAccessible* system, const wchar_t* description,
                  const AccessibilityCalls& calls)
      : button_(button),
        system_(system),
        description_(calls.allocate_string(description)),
        calls_(calls) {}
  DescribedButton(const DescribedButton&) = delete;
  DescribedButton& operator=(const DescribedButton&) = delete;

  // IUnknown. Only what this object is itself: handing on other interfaces
  // (IMarshal above all) would give the caller the system's object instead.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch)) ||
        IsEqualIID(id, __uuidof(IAccessible))) {
      *object = static_cast<IAccessible*>(this);
    } else if (IsEqualIID(id, __uuidof(IOleWindow))) {
      *object = static_cast<IOleWindow*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IOleWindow: the window the object belongs to.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = button_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IAccessible: the description here, everything else the system's.
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (!is_self(child)) return system_->get_accDescription(child, description);
    if (!description) return E_POINTER;
    *description = calls_.allocate_string(description_);
    return *description ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return system_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return system_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return system_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return system_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return system_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return system_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return system_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return system_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return system_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return system_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return system_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return system_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return system_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return system_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return system_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return system_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
    return system_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return system_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return system_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return system_->put_accValue(child, value);
  }

  // IDispatch: the system's, which serves the same properties by number.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return system_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return system_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* numbers) override {
    return system_->GetIDsOfNames(id, names, count, locale, numbers);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* arguments, VARIANT* result, EXCEPINFO* exception,
                                   UINT* wrong_argument) override {
    return system_->Invoke(member, id, locale, flags, arguments, result, exception,
                           wrong_argument);
  }

 private:
  ~DescribedButton() {
    calls_.free_string(description_);
    system_->Release();
  }

  HWND button_;
  IAccessible* system_;  // one reference of its own
  BSTR description_;
  const AccessibilityCalls& calls_;
  ULONG references_ = 1;
};

// The answer to WM_GETOBJECT for the client area of `button`: its system
// object with `description`, or 0 to leave the answer to the system.
LRESULT described_object(HWND button, WPARAM wparam, const wchar_t* description) {
  const AccessibilityCalls& calls = accessibility_calls();
  if (!calls.available()) return 0;
  IAccessible* system = nullptr;
  if (FAILED(calls.create_standard_object(button, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&system))) ||
      !system) {
    return 0;
  }
  auto* object = new (std::nothrow) DescribedButton(button, system, description, calls);
  if (!object) {
    system->Release();
    return 0;
  }
  const LRESULT result =
      calls.result_from_object(__uuidof(IAccessible), wparam, static_cast<IAccessible*>(object));
  object->Release();
  return result > 0 ? result : 0;
}

}  // namespace

LRESULT FormWindow::answer_object_request(HWND control, WPARAM wparam, LPARAM lparam) {
  // The object id comes as a 32-bit value, whatever the width of lParam.
  if (static_cast<DWORD>(lparam) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(GetParent(control), GWLP_USERDATA));
  const NativeControl* native = self ? self->find(control) : nullptr;
  if (!native || native->tooltip.empty()) return 0;
  return described_object(control, wparam, native->tooltip.c_str());
}

}  // namespace ui::win32
