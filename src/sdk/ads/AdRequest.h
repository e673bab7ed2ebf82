/*
 * Gathers keywords and extras through a chained builder and copies them into a request without
 * setters, so a builder can be changed and built again without touching earlier requests. Keywords
 * keep their order and duplicates.
 */
#pragma once
// One advert request: targeting keywords and named text extras ("npa").
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kw::sdk {

class AdRequest {
 public:
  class Builder {
   public:
    Builder& AddKeyword(std::string_view keyword) {
      keywords_.emplace_back(keyword);
      return *this;
    }
    Builder& AddExtra(std::string_view key, std::string_view value) {
      // A repeated key replaces its value: npa=0 then npa=1 leaves 1.
      extras_[std::string(key)] = std::string(value);
      return *this;
    }
    AdRequest Build() const { return AdRequest(keywords_, extras_); }

   private:
    std::vector<std::string> keywords_;
    std::map<std::string, std::string> extras_;
  };

  AdRequest() = default;
  const std::vector<std::string>& keywords() const { return keywords_; }
  const std::map<std::string, std::string>& extras() const { return extras_; }
  // Empty when the extra is absent.
  std::string Extra(std::string_view key) const {
    // The map looks up by std::string, so the view is copied; an extra stored as empty reads like
    // an absent one.
    auto it = extras_.find(std::string(key));
    return it == extras_.end() ? std::string() : it->second;
  }
  bool HasKeyword(std::string_view k) const {
    for (auto& w : keywords_)
      if (w == k) return true;
    return false;
  }

 private:
  AdRequest(std::vector<std::string> k, std::map<std::string, std::string> e)
      : keywords_(std::move(k)), extras_(std::move(e)) {}
  std::vector<std::string> keywords_;
  std::map<std::string, std::string> extras_;
};

}  // namespace kw::sdk
