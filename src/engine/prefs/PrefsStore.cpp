// Temporary memory-only store; the SQLite-backed one replaces this file.
#include "engine/prefs/PrefsStore.h"

#include <string>
#include <unordered_map>
#include <variant>

namespace kw::engine {

struct PrefsStore::Impl {
  std::unordered_map<std::string, std::variant<int, float>> values;
  std::filesystem::path file;
};

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefsStore::~PrefsStore() = default;
std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
  return std::unique_ptr<PrefsStore>(new PrefsStore(std::make_unique<Impl>()));
}
std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path&) { return InMemory(); }
int PrefsStore::GetInt(std::string_view key, int d) const {
  auto it = impl_->values.find(std::string(key));
  if (it == impl_->values.end() || !std::holds_alternative<int>(it->second)) return d;
  return std::get<int>(it->second);
}
float PrefsStore::GetFloat(std::string_view key, float d) const {
  auto it = impl_->values.find(std::string(key));
  if (it == impl_->values.end() || !std::holds_alternative<float>(it->second)) return d;
  return std::get<float>(it->second);
}
bool PrefsStore::HasKey(std::string_view key) const { return impl_->values.count(std::string(key)) > 0; }
bool PrefsStore::SetInt(std::string_view key, int v) {
  impl_->values[std::string(key)] = v;
  return true;
}
bool PrefsStore::SetFloat(std::string_view key, float v) {
  impl_->values[std::string(key)] = v;
  return true;
}
bool PrefsStore::persistent() const { return false; }
const std::filesystem::path& PrefsStore::file() const { return impl_->file; }
size_t PrefsStore::size() const { return impl_->values.size(); }

namespace {
PrefsStore* gStore = nullptr;
}
void Prefs::Use(PrefsStore* store) { gStore = store; }
PrefsStore& Prefs::Store() {
  if (!gStore) {
    static std::unique_ptr<PrefsStore> fallback = PrefsStore::InMemory();
    return *fallback;
  }
  return *gStore;
}

}  // namespace kw::engine
