// WDTF's objects are scriptable: their properties and GetInterface are
// reached by name through IDispatch, which needs no declaration of their
// function tables. Only the system action's standby method is called by its
// fixed place in the table.
#include "os/wdtf_com.h"

#include "os/win32/windows_api.h"

#include <objbase.h>
#include <oleauto.h>

namespace os {

class ComObjectImpl {
 public:
  explicit ComObjectImpl(IUnknown* pointer) : pointer_(pointer) {}
  ~ComObjectImpl() { pointer_->Release(); }
  ComObjectImpl(const ComObjectImpl&) = delete;
  ComObjectImpl& operator=(const ComObjectImpl&) = delete;
  IUnknown* pointer() const { return pointer_; }

 private:
  IUnknown* pointer_;
};

ComObject::ComObject() = default;
ComObject::ComObject(ComObjectImpl* impl) : impl_(impl) {}
ComObject::ComObject(ComObject&&) noexcept = default;
ComObject& ComObject::operator=(ComObject&&) noexcept = default;
ComObject::~ComObject() = default;
bool ComObject::IsSet() const { return impl_ != nullptr; }
void ComObject::Release() { impl_.reset(); }

namespace {

GUID ToGuid(const ComGuid& guid) {
  GUID out;
  out.Data1 = guid.data1;
  out.Data2 = guid.data2;
  out.Data3 = guid.data3;
  for (int i = 0; i < 8; ++i) out.Data4[i] = guid.data4[i];
  return out;
}

int32_t Adopt(HRESULT result, IUnknown* pointer, ComObject* target) {
  if (FAILED(result)) return result;
  if (pointer == nullptr) return E_POINTER;
  *target = ComObject(new ComObjectImpl(pointer));
  return result;
}

// Invokes a member by name; the result VARIANT is the caller's to clear.
HRESULT InvokeByName(const ComObject& object, const wchar_t* name, WORD flags,
                     DISPPARAMS* parameters, VARIANT* result) {
  if (!object.IsSet()) return E_POINTER;
  IDispatch* dispatch = nullptr;
  HRESULT hr = object.impl()->pointer()->QueryInterface(
      IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  if (FAILED(hr)) return hr;
  if (dispatch == nullptr) return E_POINTER;
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (SUCCEEDED(hr)) {
    hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, parameters, result, nullptr,
                          nullptr);
  }
  dispatch->Release();
  return hr;
}

// Takes the object out of a returned VARIANT.
int32_t TakeObject(HRESULT hr, VARIANT* value, ComObject* target) {
  IUnknown* pointer = nullptr;
  if (SUCCEEDED(hr)) {
    if (value->vt == VT_DISPATCH && value->pdispVal != nullptr) {
      pointer = value->pdispVal;
    } else if (value->vt == VT_UNKNOWN && value->punkVal != nullptr) {
      pointer = value->punkVal;
    } else {
      hr = DISP_E_TYPEMISMATCH;
    }
  }
  if (pointer != nullptr) pointer->AddRef();
  VariantClear(value);
  return Adopt(hr, pointer, target);
}

}  // namespace

int32_t ComInitializeMultithreaded() { return CoInitializeEx(nullptr, COINIT_MULTITHREADED); }

void ComUninitialize() { CoUninitialize(); }

int32_t ComCreateInstance(const ComGuid& classId, const ComGuid& interfaceId, ComObject* object) {
  GUID classGuid = ToGuid(classId);
  GUID interfaceGuid = ToGuid(interfaceId);
  IUnknown* pointer = nullptr;
  HRESULT hr = CoCreateInstance(classGuid, nullptr, CLSCTX_ALL, interfaceGuid,
                                reinterpret_cast<void**>(&pointer));
  return Adopt(hr, pointer, object);
}

int32_t ComGetObjectProperty(const ComObject& object, const wchar_t* name, ComObject* value) {
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = InvokeByName(object, name, DISPATCH_PROPERTYGET, &none, &result);
  return TakeObject(hr, &result, value);
}

int32_t ComCallObjectMethod(const ComObject& object, const wchar_t* name, const wchar_t* text,
                            ComObject* result) {
  // IDispatch takes the arguments last first: two empty VARIANTs, then the
  // string.
  VARIANT arguments[3];
  for (VARIANT& argument : arguments) VariantInit(&argument);
  arguments[2].vt = VT_BSTR;
  arguments[2].bstrVal = SysAllocString(text);
  if (arguments[2].bstrVal == nullptr) return E_OUTOFMEMORY;
  DISPPARAMS parameters = {arguments, nullptr, 3, 0};
  VARIANT returned;
  VariantInit(&returned);
  HRESULT hr = InvokeByName(object, name, DISPATCH_METHOD, &parameters, &returned);
  VariantClear(&arguments[2]);
  return TakeObject(hr, &returned, result);
}

int32_t ComQueryInterface(const ComObject& object, const ComGuid& interfaceId, ComObject* result) {
  if (!object.IsSet()) return E_POINTER;
  GUID interfaceGuid = ToGuid(interfaceId);
  IUnknown* pointer = nullptr;
  HRESULT hr =
      object.impl()->pointer()->QueryInterface(interfaceGuid, reinterpret_cast<void**>(&pointer));
  return Adopt(hr, pointer, result);
}

int32_t ComCallMethodAt(const ComObject& object, uint32_t index, uint32_t argument) {
  if (!object.IsSet()) return E_POINTER;
  using Method = HRESULT(STDMETHODCALLTYPE*)(void* self, LONG argument);
  void* self = object.impl()->pointer();
  void** table = *static_cast<void***>(self);
  Method method = reinterpret_cast<Method>(table[index]);
  return method(self, static_cast<LONG>(argument));
}

}  // namespace os
