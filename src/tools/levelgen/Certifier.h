#pragma once
// Certification of one level: plans are built until one is completed by the autopilot
// with every vehicle without a hit (vehicle 0 and the largest vehicle also from starts
// shifted by 5 cm and 1 degree), and its two proof drives replay to the finish.
#include <string>

#include "tools/levelgen/CourseBuilder.h"

namespace kw::tools {

struct Certified {
  bool ok = false;
  std::string why;
  LevelPlan plan;
  int attempt = 0;
  int vehicles = 0;          // vehicles certified
  float proofSeconds = 0;    // vehicle 0's proof
  float worstError = 0;      // metres off the path, worst vehicle
};

Certified CertifyLevel(int index, uint32_t seed);
std::string CertificationHeader();
std::string CertificationLine(const Certified& c);

}  // namespace kw::tools
