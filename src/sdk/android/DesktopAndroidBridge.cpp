// The Android bridge's desktop backend: there is no Android here, so every operation
// fails with AndroidBridgeError, and code meant for Android takes its failure path.
// An Android backend puts a JNI implementation of the same classes beside this file.
#include <string>

#include "sdk/android/AndroidBridgeError.h"
#include "sdk/android/AndroidJavaObject.h"

namespace kw::sdk {

struct AndroidJavaObject::Handle {};

namespace {
[[noreturn]] void Unavailable(std::string_view what) {
  throw AndroidBridgeError("Android bridge unavailable on this platform (Linux): cannot " + std::string(what));
}
}  // namespace

AndroidJavaObject::AndroidJavaObject(std::string_view className, const std::vector<std::string>&)
    : className_(className) {
  Unavailable("create an object of class " + className_);
}

AndroidJavaObject::AndroidJavaObject(std::string className, std::shared_ptr<Handle> handle)
    : className_(std::move(className)), handle_(std::move(handle)) {}

std::optional<AndroidJavaObject> AndroidJavaObject::CallObject(std::string_view method,
                                                               const std::vector<std::string>&) const {
  Unavailable("call " + className_ + "." + std::string(method));
}

void AndroidJavaObject::Call(std::string_view method, const std::vector<std::string>&) const {
  Unavailable("call " + className_ + "." + std::string(method));
}

void AndroidJavaObject::Call(std::string_view method, const AndroidJavaObject&) const {
  Unavailable("call " + className_ + "." + std::string(method));
}

AndroidJavaClass::AndroidJavaClass(std::string_view className) : className_(className) {
  Unavailable("find class " + className_);
}

AndroidJavaObject AndroidJavaClass::GetStaticObject(std::string_view field) const {
  Unavailable("read static field " + className_ + "." + std::string(field));
}

std::string AndroidJavaClass::GetStaticString(std::string_view field) const {
  Unavailable("read static field " + className_ + "." + std::string(field));
}

AndroidJavaObject AndroidBridge::CurrentActivity() { Unavailable("reach the current activity"); }

bool AndroidBridge::Available() { return false; }

}  // namespace kw::sdk
