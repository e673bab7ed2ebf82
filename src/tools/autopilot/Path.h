#pragma once
// A planned drive on the ground plane: a start pose and a chain of straights and arcs,
// each driven forward or in reverse. The reference point is the middle of the rear
// axle, which moves on the same circle whichever way the car rolls, so one geometry
// serves both directions. Metres and radians; heading 0 faces +z, and a positive
// heading turns towards +x (the car's right), as positive steering does.
#include <optional>
#include <string>
#include <vector>

namespace kw::tools {

struct Pose2 {
  float x = 0, z = 0, heading = 0;
};

struct Segment {
  float length = 0;     // metres along the path, > 0
  float curvature = 0;  // 1 / radius; > 0 bends right for a car driving forward
  int direction = 1;    // 1 forward, -1 reverse
};

struct PathSample {
  Pose2 pose;
  int group = 0;   // run of segments driven in one direction
  float s = 0;     // metres from the start of its group
};

class Path {
 public:
  Path() = default;
  explicit Path(Pose2 start) : start_(start) {}

  Pose2 start() const { return start_; }
  const std::vector<Segment>& segments() const { return segments_; }
  void Add(Segment s) { segments_.push_back(s); }
  void Straight(float length, int direction = 1) { Add({length, 0, direction}); }
  // Turns by `degrees` (positive right, as seen by a car driving forward) on `radius`.
  void Arc(float radius, float degrees, int direction = 1);

  Pose2 End() const;
  float Length() const;
  int Groups() const;
  int GroupDirection(int group) const;
  int Cusps() const { return Groups() - 1; }

  // Poses every `spacing` metres, the last one exactly at the end of each group.
  std::vector<PathSample> Sample(float spacing) const;

  // The pose reached after `distance` metres of segment `seg` from `from`.
  static Pose2 Advance(Pose2 from, const Segment& seg, float distance);

 private:
  Pose2 start_;
  std::vector<Segment> segments_;
};

// A path as text, as a layout file's "course" line keeps it: "from X Z H" (metres, the
// heading in degrees), then "straight L", "arc R DEG" (DEG positive right, as Arc takes
// it), "back" and "ahead" switching the direction of what follows. Metres to 0.001,
// degrees to 0.01.
std::string CourseText(const Path& path);
// nullopt with `error` naming the word that is wrong.
std::optional<Path> PathOfCourse(const std::string& text, std::string& error);

}  // namespace kw::tools
