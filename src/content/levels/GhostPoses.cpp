/*
 * Packs recorded drives into a compact binary file and turns such a file back into tracks for the
 * ghost. Reading has two stages: Index checks the whole layout and notes where each record's
 * samples start, then DecodeSample unpacks only the samples that are wanted. Load keeps one result
 * per scene in a cache, failures included, and SceneGhostTrack picks a record from it by level,
 * vehicle and proof hash. Writer and decoder share the field order and scales, so a change to one
 * needs the same change in the other and in the size constants.
 */
#include "content/levels/GhostPoses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "content/vehicles/VehicleCatalogue.h"
#include "api/engine/core.h"

namespace kw::content::levels {

namespace {

// The last byte is the version. Index compares it apart from the other seven, so a file of another
// version gets its own message.
constexpr char kMagic[8] = {'K', 'W', 'P', 'O', 'S', 'E', 'S', 1};
// Sums of the fields written: header 8 + 2 + 2 + 4, record 5 x 4, sample 6 x 2 + 1.
constexpr size_t kHeaderBytes = 16, kRecordBytes = 20, kSampleBytes = 13;
// Also keeps the start step limit in Index within an int: 1048576 x 1000 is below 2^31.
constexpr uint32_t kMaxSamples = 1u << 20;

void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xffff));
  Put16(out, static_cast<uint16_t>(v >> 16));
}
uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const unsigned char* p) { return Get16(p) | (static_cast<uint32_t>(Get16(p + 2)) << 16); }

// Values out of range stick at the limit instead of wrapping: at 100 units per metre that is
// 327.67 m either way, at 1000 units 32.767 m.
int16_t Quantise(float v, float unitsPerOne) {
  float q = std::round(v * unitsPerOne);
  return static_cast<int16_t>(std::clamp(q, -32767.0f, 32767.0f));
}
// Degrees in (-180, 180].
float Signed(float degrees) { return std::remainder(degrees, 360.0f); }

// Reads x, z, y in file order, so height sits at byte 4. Yaw is unsigned and covers a full turn:
// 16384 gives 90 degrees.
game::GhostTrack::Sample DecodeSample(const unsigned char* p) {
  auto s16 = [p](int at) { return static_cast<float>(static_cast<int16_t>(Get16(p + at))); };
  game::GhostTrack::Sample s;
  s.position = {s16(0) / 100.0f, s16(4) / 1000.0f, s16(2) / 100.0f};
  s.yaw = static_cast<float>(Get16(p + 6)) * (360.0f / 65536.0f);
  s.pitch = s16(8) / 100.0f;
  s.roll = s16(10) / 100.0f;
  s.steer = static_cast<float>(static_cast<int8_t>(p[12])) * 0.5f;
  return s;
}

// One record of a file in memory, its samples still packed.
struct Entry {
  int levelIndex, vehicle;
  uint32_t proofHash;
  int startStep;
  // Position of the first sample from the start of the file's bytes, not a pointer, so it stays
  // right when the bytes are moved into the cache.
  size_t offset;
  uint32_t count;
};

struct Loaded {
  std::string path;
  std::string bytes;
  int stepsPerSample = kPoseStepsPerSample;
  std::map<std::pair<int, int>, Entry> entries;  // by level index and vehicle
  bool ok = false;
};

// Checks the layout of a file and lists its records; false with `error` otherwise.
bool Index(std::string_view bytes, int& steps, std::vector<Entry>& entries, std::string& error) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < kHeaderBytes || std::memcmp(p, kMagic, 7) != 0) {
    error = "not a pose file";
    return false;
  }
  if (p[7] != kMagic[7]) {
    error = "pose file version " + std::to_string(p[7]) + " (this game reads version 1)";
    return false;
  }
  // Set before the records are checked, so a caller can see it changed even when the result is
  // false.
  steps = Get16(p + 8);
  if (steps < 1 || steps > 1000) {
    error = "bad sample spacing " + std::to_string(steps);
    return false;
  }
  uint32_t records = Get32(p + 12);
  size_t at = kHeaderBytes;
  for (uint32_t r = 0; r < records; ++r) {
    // The position never passes the end of the file, so this unsigned subtraction cannot wrap.
    if (bytes.size() - at < kRecordBytes) {
      error = "record " + std::to_string(r) + " of " + std::to_string(records) + " is cut short";
      return false;
    }
    Entry e{static_cast<int32_t>(Get32(p + at)), static_cast<int32_t>(Get32(p + at + 4)), Get32(p + at + 8),
            static_cast<int>(Get32(p + at + 12)), at + kRecordBytes, Get32(p + at + 16)};
    if (e.count < 1 || e.count > kMaxSamples || e.startStep < 0 || e.startStep > static_cast<int>(kMaxSamples) * steps) {
      error = "record " + std::to_string(r) + " (level " + std::to_string(e.levelIndex) + "): bad sample count or start";
      return false;
    }
    // Divides the bytes left rather than multiplying the count, so a huge count cannot overflow
    // the test.
    if ((bytes.size() - e.offset) / kSampleBytes < e.count) {
      error = "record " + std::to_string(r) + " (level " + std::to_string(e.levelIndex) + "): samples cut short";
      return false;
    }
    at = e.offset + static_cast<size_t>(e.count) * kSampleBytes;
    entries.push_back(e);
  }
  // The records must fill the file exactly: one record of two samples makes 16 + 20 + 26 = 62
  // bytes.
  if (at != bytes.size()) {
    error = std::to_string(bytes.size() - at) + " bytes after the last record";
    return false;
  }
  return true;
}

std::map<std::string, Loaded, std::less<>>& Cache() {
  static std::map<std::string, Loaded, std::less<>> cache;
  return cache;
}

// The reference stays good while other scenes are added, since map nodes do not move, but not past
// ForgetGhostPoses. A failed read is cached too, so its error is logged once and the file is not
// tried again until then.
const Loaded& Load(std::string_view scene) {
  auto& cache = Cache();
  auto it = cache.find(scene);
  if (it != cache.end()) return it->second;
  Loaded l;
  l.path = GhostPosesPath(scene);
  engine::FetchShippedFile(l.path);
  std::string error;
  std::optional<std::string> text = ReadRegularFile(l.path, kMaxPosesFileBytes, error);
  if (!text) {
    error = "cannot be read (" + error + ")";
  } else {
    l.bytes = std::move(*text);
    std::vector<Entry> entries;
    if (Index(l.bytes, l.stepsPerSample, entries, error)) {
      l.ok = true;
      // If a file holds two records for the same level and vehicle, the first one stays.
      for (const Entry& e : entries) l.entries.emplace(std::pair{e.levelIndex, e.vehicle}, e);
    }
  }
  if (!l.ok) {
    Log::Error("{0}: {1}; no ghost can show the line in scene {2}.", l.path, error, scene);
    l.bytes.clear();
  }
  return cache.emplace(std::string(scene), std::move(l)).first->second;
}

// Sum of the differences in length and width; height does not count. Bodies of 4.5 x 1.8 and 4.0 x
// 1.7 are 0.6 apart.
float SizeApart(int a, int b) {
  const BodyShape& x = GetVehicleDesign(a).body;
  const BodyShape& y = GetVehicleDesign(b).body;
  return std::fabs(x.length - y.length) + std::fabs(x.width - y.width);
}

}  // namespace

uint32_t ProofHash(std::string_view inputs) {
  uint32_t h = 2166136261u;
  // Unsigned characters keep bytes above 127 from being sign-extended into the hash, and the
  // product wraps at 32 bits by design of the algorithm.
  for (unsigned char c : inputs) h = (h ^ c) * 16777619u;
  return h;
}

// Gives the index of the first non-zero step, so {0, 0, 4} gives 2. With no input at all it gives
// the number of steps.
int FirstInputStep(const std::vector<uint8_t>& steps) {
  auto it = std::find_if(steps.begin(), steps.end(), [](uint8_t f) { return f != 0; });
  return static_cast<int>(it - steps.begin());
}

std::string GhostPosesPath(std::string_view scene) {
  return LevelsDir() + "/" + std::string(scene) + ".poses";
}

// Index accepts a spacing of 1 to 1000 and at least one sample per record, so the caller must keep
// to that for the result to be readable.
std::string WriteGhostPoses(const std::vector<PoseRecord>& records, int stepsPerSample) {
  // The length is passed because the magic has no terminating zero.
  std::string out(kMagic, sizeof kMagic);
  Put16(out, static_cast<uint16_t>(stepsPerSample));
  Put16(out, 0);
  Put32(out, static_cast<uint32_t>(records.size()));
  for (const PoseRecord& r : records) {
    Put32(out, static_cast<uint32_t>(r.levelIndex));
    Put32(out, static_cast<uint32_t>(r.vehicle));
    Put32(out, r.proofHash);
    Put32(out, static_cast<uint32_t>(r.startStep));
    Put32(out, static_cast<uint32_t>(r.samples.size()));
    for (const auto& s : r.samples) {
      Put16(out, static_cast<uint16_t>(Quantise(s.position.x, 100)));
      Put16(out, static_cast<uint16_t>(Quantise(s.position.z, 100)));
      Put16(out, static_cast<uint16_t>(Quantise(s.position.y, 1000)));
      float turn = std::fmod(s.yaw, 360.0f);
      // fmod keeps the sign, so -90 becomes 270 and is stored as 49152.
      if (turn < 0) turn += 360.0f;
      // Rounding can reach a full 65536, as 359.999 degrees does; the mask turns that into 0, the
      // same heading.
      Put16(out, static_cast<uint16_t>(static_cast<uint32_t>(std::lround(turn * (65536.0f / 360.0f))) & 0xffff));
      // Brought near zero first: a pitch of 350 becomes -10 and is stored as -1000, where 35000
      // would be clamped.
      Put16(out, static_cast<uint16_t>(Quantise(Signed(s.pitch), 100)));
      Put16(out, static_cast<uint16_t>(Quantise(Signed(s.roll), 100)));
      // Half degrees in one signed byte, so steer is limited to 63.5 degrees either way.
      out.push_back(static_cast<char>(static_cast<int8_t>(std::clamp(std::round(s.steer * 2.0f), -127.0f, 127.0f))));
    }
  }
  return out;
}

bool ParseGhostPoses(std::string_view bytes, std::vector<PoseRecord>& records, int& stepsPerSample,
                     std::string& error) {
  std::vector<Entry> entries;
  // The records are cleared only after this check, so a bad file leaves the caller's list as it
  // was.
  if (!Index(bytes, stepsPerSample, entries, error)) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  records.clear();
  for (const Entry& e : entries) {
    PoseRecord r{e.levelIndex, e.vehicle, e.proofHash, e.startStep, {}};
    r.samples.reserve(e.count);
    for (uint32_t i = 0; i < e.count; ++i) r.samples.push_back(DecodeSample(p + e.offset + i * kSampleBytes));
    records.push_back(std::move(r));
  }
  return true;
}

std::shared_ptr<const game::GhostTrack> SceneGhostTrack(std::string_view scene, const LevelLayout& layout,
                                                        int vehicle) {
  const Loaded& file = Load(scene);
  // Load has already logged the reason, so nothing more is logged here.
  if (!file.ok) return nullptr;
  // Nearest in size first: a proof of a vehicle of about the player's size follows a
  // line the player's vehicle can take too.
  std::vector<const ProofDrive*> proofs;
  for (const ProofDrive& d : layout.proofDrives) proofs.push_back(&d);
  // Stable, so proofs equally near in size keep the layout's order.
  std::stable_sort(proofs.begin(), proofs.end(), [vehicle](const ProofDrive* a, const ProofDrive* b) {
    return SizeApart(a->vehicle, vehicle) < SizeApart(b->vehicle, vehicle);
  });
  std::string why;
  auto because = [&why](const std::string& what) { why += (why.empty() ? "" : "; ") + what; };
  if (proofs.empty()) because("the layout has no proof drive");
  // A proof without matching poses is passed over for the next nearest; the reasons are gathered
  // and logged only if none is left.
  for (const ProofDrive* d : proofs) {
    auto it = file.entries.find({layout.index, d->vehicle});
    if (it == file.entries.end()) {
      because("no poses of vehicle " + std::to_string(d->vehicle) + "'s proof drive");
      continue;
    }
    const Entry& e = it->second;
    if (e.proofHash != ProofHash(d->inputs)) {
      because("the poses of vehicle " + std::to_string(d->vehicle) + " were recorded for another proof drive");
      continue;
    }
    auto track = std::make_shared<game::GhostTrack>();
    track->stepsPerSample = file.stepsPerSample;
    track->startStep = e.startStep;
    track->levelIndex = e.levelIndex;
    track->vehicle = e.vehicle;
    const auto* p = reinterpret_cast<const unsigned char*>(file.bytes.data());
    track->samples.reserve(e.count);
    // The track gets its own decoded samples, so it outlives the cached file.
    for (uint32_t i = 0; i < e.count; ++i) track->samples.push_back(DecodeSample(p + e.offset + i * kSampleBytes));
    track->Finish();
    return track;
  }
  Log::Error("{0}: level index {1}: {2}; no ghost shows its line.", file.path, layout.index, why);
  return nullptr;
}

// Failed reads are dropped as well, so the next request for a scene reads its file afresh.
void ForgetGhostPoses() { Cache().clear(); }

}  // namespace kw::content::levels
