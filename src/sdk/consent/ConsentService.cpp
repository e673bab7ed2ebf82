#include "sdk/consent/ConsentService.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "api/engine/core.h"

namespace kw::sdk {

using namespace kw::engine;

ConsentSettings ConsentSettings::Parse(std::string_view text) {
  ConsentSettings s;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string_view key = item.substr(0, eq);
    std::string_view value = eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
    bool ok = eq != std::string_view::npos;
    if (ok && key == "region" && (value == "eea" || value == "other")) {
      s.regulatedRegion = value == "eea";
    } else if (ok && key == "error" && value == "update") {
      s.failUpdate = true;
    } else if (ok && key == "error" && value == "load") {
      s.failLoad = true;
    } else if (ok && key == "error" && value == "show") {
      s.failShow = true;
    } else if (ok && key == "error" && value == "none") {
      s.failUpdate = s.failLoad = s.failShow = false;
    } else {
      Log::Error("Consent settings: ignoring '{0}', the default is used (expected region=eea|other, "
                 "error=none|update|load|show).",
                 item);
    }
  }
  return s;
}

namespace {

// The longest file that can hold an answer, with room for a stray byte or two.
constexpr size_t kMaxAnswerBytes = 64;
constexpr size_t kExcerptBytes = 40;

// What the log may show of a file's first line: printable ASCII, other bytes as \xNN,
// cut short with "..." so a huge or hostile file stays one short line.
std::string Excerpt(std::string_view text, bool more) {
  std::string out;
  size_t n = std::min(text.size(), kExcerptBytes);
  for (size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (more || text.size() > n) out += "...";
  return out;
}

// Replaces `file` with `text` so that the file is either the old one or the whole new
// one, whatever fails: a fresh temporary (never an existing name or link), every byte
// written, flushed to disk, then renamed over and the folder synced. Returns the
// system's reason on failure, with the temporary removed.
std::string ReplaceFile(const std::filesystem::path& file, std::string_view text) {
  std::string tmp = file.string() + ".tmp-XXXXXX";
  int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return std::string("cannot create a file beside it: ") + std::strerror(errno);
  auto fail = [&](const char* what) {
    std::string why = std::string(what) + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    unlink(tmp.c_str());
    return why;
  };
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return fail("write failed");
    }
    done += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) return fail("flush failed");
  int rc = close(fd);
  fd = -1;
  if (rc != 0) return fail("close failed");
  if (std::rename(tmp.c_str(), file.c_str()) != 0) return fail("rename failed");
  std::string dir = file.has_parent_path() ? file.parent_path().string() : ".";
  if (int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    fsync(dfd);  // the rename itself; the answer is complete either way
    close(dfd);
  }
  engine::CommittedFileWrite();
  return {};
}

}  // namespace

// Each run has its own service.
ConsentService& ConsentService::Get() { return engine::PerRun<ConsentService>(); }

void ConsentService::Configure(const ConsentSettings& settings, const std::filesystem::path& dataDir) {
  settings_ = settings;
  file_ = dataDir.empty() ? std::filesystem::path() : dataDir / kFileName;
  ReadAnswer();
}

void ConsentService::Reset() {
  ++generation_;
  settings_ = {};
  file_.clear();
  status_ = ConsentStatus::Unknown;
  formAvailable_ = regulated_ = false;
  answer_.reset();
  updates_ = formsLoaded_ = 0;
  lastParameters_ = {};
  canvas_.Reset();
  form_.Reset();
}

std::optional<FormError> ConsentService::Update(const ConsentRequestParameters& p) {
  ++updates_;
  lastParameters_ = p;
  if (Application::internetReachability() == NetworkReachability::NotReachable)
    return FormError{2, "Error making request: the consent service cannot be reached (no internet connection)."};
  if (settings_.failUpdate) return FormError{1, "Internal error: consent information could not be updated (injected)."};
  regulated_ = settings_.regulatedRegion;
  if (p.debugSettings) {
    if (p.debugSettings->debugGeography == DebugGeography::EEA) regulated_ = true;
    if (p.debugSettings->debugGeography == DebugGeography::NotEEA) regulated_ = false;
  }
  status_ = !regulated_ ? ConsentStatus::NotRequired : answer_ ? ConsentStatus::Obtained : ConsentStatus::Required;
  // A child's consent cannot be asked for through the form.
  formAvailable_ = !p.tagForUnderAgeOfConsent;
  return std::nullopt;
}

void ConsentService::Answer(bool accepted) {
  answer_ = accepted;
  if (regulated_) status_ = ConsentStatus::Obtained;
  WriteAnswer();
}

void ConsentService::ReadAnswer() {
  answer_.reset();
  if (file_.empty()) return;
  std::string why;
  bool absent = false;
  int fd = engine::OpenRegularFile(file_, O_RDONLY, why, 0, &absent);
  if (fd < 0) {
    if (!absent)
      Log::Error("Consent file {0} cannot be read ({1}); the player will be asked again.", file_.string(), why);
    return;  // else no answer yet
  }
  // Only as much as an answer can be: the file may be anything.
  char buf[kMaxAnswerBytes + 1];
  size_t got = 0;
  for (ssize_t n; got < sizeof buf && ((n = ::read(fd, buf + got, sizeof buf - got)) > 0 || (n < 0 && errno == EINTR));)
    if (n > 0) got += static_cast<size_t>(n);
  ::close(fd);
  bool more = got > kMaxAnswerBytes;
  std::string_view head(buf, std::min(got, kMaxAnswerBytes));
  std::string_view line = head.substr(0, head.find('\n'));
  if (line.size() < head.size()) more = false;  // the first line is all that counts
  if (line == "answer=accepted") answer_ = true;
  else if (line == "answer=declined") answer_ = false;
  else
    Log::Error("Consent file {0} holds '{1}', not an answer; the player will be asked again.", file_.string(),
               Excerpt(line, more));
}

void ConsentService::WriteAnswer() {
  if (file_.empty() || !answer_) return;
  std::string why = ReplaceFile(file_, *answer_ ? "answer=accepted\n" : "answer=declined\n");
  if (!why.empty())
    Log::Error("Consent answer could not be saved to {0} ({1}); the file keeps its previous content and this "
               "answer holds for this run only.",
               file_.string(), why);
}

Object* ConsentService::TopCanvas() {
  if (canvas_) return canvas_.Get();
  Object* o = Object::Create("ConsentCanvas");
  o->AddComponent<Canvas>()->sortingOrder = kCanvasSortingOrder;
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
  rt->pivot = rt->anchorMin = rt->anchorMax = {0, 0};
  Object::DontDestroyOnLoad(o);
  canvas_ = Ref<Object>(o);
  return o;
}

}  // namespace kw::sdk
