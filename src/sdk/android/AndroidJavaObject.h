#pragma once
// An object of the Android platform, reached by method name. Arguments and results are
// objects or text. Every operation may throw AndroidBridgeError; callers catch it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw::sdk {

class AndroidJavaObject {
 public:
  // Creates a platform object of `className` ("android.content.Intent").
  explicit AndroidJavaObject(std::string_view className, const std::vector<std::string>& args = {});

  // Calls a method that yields an object; none when it yields null.
  std::optional<AndroidJavaObject> CallObject(std::string_view method, const std::vector<std::string>& args = {}) const;
  // Calls a method for its effect.
  void Call(std::string_view method, const std::vector<std::string>& args = {}) const;
  // Calls a method whose argument is another platform object (startActivity(intent)).
  void Call(std::string_view method, const AndroidJavaObject& arg) const;

  const std::string& className() const { return className_; }

  struct Handle;  // the platform reference, owned by the backend

 private:
  AndroidJavaObject(std::string className, std::shared_ptr<Handle> handle);
  friend class AndroidJavaClass;
  std::string className_;
  std::shared_ptr<Handle> handle_;
};

// A class of the Android platform: its static fields and methods.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string_view className);
  AndroidJavaObject GetStaticObject(std::string_view field) const;
  std::string GetStaticString(std::string_view field) const;
  const std::string& className() const { return className_; }

 private:
  std::string className_;
};

class AndroidBridge {
 public:
  // The game's current activity.
  static AndroidJavaObject CurrentActivity();
  static bool Available();
};

}  // namespace kw::sdk
