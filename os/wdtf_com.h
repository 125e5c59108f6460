// COM seam for the WDTF sleep: an apartment for one call, objects that
// release themselves, and the few calls the sleep makes on WDTF's objects.
// Results are HRESULTs as signed 32-bit numbers (negative is failure).
#pragma once

#include <cstdint>
#include <memory>

namespace os {

struct ComGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};

class ComObjectImpl;

// One interface pointer; released when the object goes.
class ComObject {
 public:
  ComObject();
  explicit ComObject(ComObjectImpl* impl);
  ComObject(ComObject&&) noexcept;
  ComObject& operator=(ComObject&&) noexcept;
  ~ComObject();

  bool IsSet() const;
  void Release();
  ComObjectImpl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<ComObjectImpl> impl_;
};

// CoInitializeEx(NULL, COINIT_MULTITHREADED) on the calling thread.
int32_t ComInitializeMultithreaded();
void ComUninitialize();

// CoCreateInstance, no aggregation, CLSCTX_ALL.
int32_t ComCreateInstance(const ComGuid& classId, const ComGuid& interfaceId, ComObject* object);

// An object-valued property of a scriptable (IDispatch) object, by name.
int32_t ComGetObjectProperty(const ComObject& object, const wchar_t* name, ComObject* value);

// A method of a scriptable object called by name with a string and two
// empty VARIANTs, returning an object (WDTF's GetInterface).
int32_t ComCallObjectMethod(const ComObject& object, const wchar_t* name, const wchar_t* text,
                            ComObject* result);

int32_t ComQueryInterface(const ComObject& object, const ComGuid& interfaceId, ComObject* result);

// The method at this index of the interface's function table (0 being
// QueryInterface), called with one 32-bit argument; returns its HRESULT.
int32_t ComCallMethodAt(const ComObject& object, uint32_t index, uint32_t argument);

}  // namespace os
