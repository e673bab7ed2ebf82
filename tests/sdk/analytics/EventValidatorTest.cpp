/*
 * Calls the static checks of EventValidator directly and compares each answer with an exact text,
 * or with no value when the input should be accepted. One table holds the cases and one loop runs
 * them, so a new rule needs only a new row. The rows pin limits from both sides: five parts pass
 * and six fail, 64 characters pass and 65 fail. Rewording a refusal in the validator means
 * changing its row too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "sdk/analytics/EventValidator.h"

using namespace kw::sdk;

namespace {

// One row of the table. The check is stored as a callable, not as a result, so it runs inside the
// loop under the trace that names its row.
struct EventCase {
  const char* what;
  std::function<std::optional<std::string>()> check;
  const char* reason;  // nullptr: accepted
};

TEST(EventValidatorTest, AcceptsAndRefusesIdentifiersWithTheReason) {
  using V = EventValidator;
  // One character over the limit of 64. Its row puts "ok:" in front, so part 1 passes and the
  // refusal must name part 2; parts are counted from 1.
  const std::string longPart(65, 'a');
  // Rows with a forbidden character expect the refused value in the text, with unprintable bytes
  // and quotes as hex: a quote becomes \x22 and a newline \x0A. The game key row expects no value,
  // so a key cannot reach a log through its refusal. The stray rows cast numbers that name no
  // enumerator.
  const EventCase cases[] = {
      {"level design id", [] { return V::DesignEvent("Level_7_C"); }, nullptr},
      {"five parts", [] { return V::DesignEvent("a:b:c:d:e"); }, nullptr},
      {"allowed punctuation", [] { return V::DesignEvent("Shop.(Open)!-?_1"); }, nullptr},
      {"64 characters", [] { return V::DesignEvent(std::string(64, 'x')); }, nullptr},
      {"empty id", [] { return V::DesignEvent(""); }, "event id is empty"},
      {"six parts", [] { return V::DesignEvent("a:b:c:d:e:f"); }, "event id \"a:b:c:d:e:f\" has more than 5 parts"},
      {"empty part", [] { return V::DesignEvent("a::b"); }, "event id part 2 is empty"},
      {"trailing colon", [] { return V::DesignEvent("a:"); }, "event id part 2 is empty"},
      {"space", [] { return V::DesignEvent("Level 7"); },
       "event id part 1 \"Level 7\" has a character outside A-Z a-z 0-9 - _ . ( ) ! ?"},
      {"quote and newline are shown escaped", [] { return V::DesignEvent("a\"\nb"); },
       "event id part 1 \"a\\x22\\x0Ab\" has a character outside A-Z a-z 0-9 - _ . ( ) ! ?"},
      {"65 characters", [&] { return V::DesignEvent("ok:" + longPart); },
       "event id part 2 \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\" is longer than 64 characters"},
      {"progression", [] { return V::Progression(ProgressionStatus::Skip, "12"); }, nullptr},
      {"negative level", [] { return V::Progression(ProgressionStatus::Start, "-1"); }, nullptr},
      {"empty progression", [] { return V::Progression(ProgressionStatus::Start, ""); }, "progression name is empty"},
      {"stray status", [] { return V::Progression(static_cast<ProgressionStatus>(9), "1"); },
       "progression status 9 is not a status"},
      {"resource", [] { return V::Resource(ResourceFlowType::Sink, "Coins", 500, "VehiclePurchase", "3"); }, nullptr},
      {"currency with digit", [] { return V::Resource(ResourceFlowType::Source, "Coins2", 1, "a", "1"); },
       "currency \"Coins2\" has a character outside A-Z a-z"},
      {"zero amount", [] { return V::Resource(ResourceFlowType::Source, "Coins", 0, "a", "1"); },
       "amount 0 is not a number above 0"},
      {"NaN amount", [] { return V::Resource(ResourceFlowType::Source, "Coins", std::nan(""), "a", "1"); },
       "amount nan is not a number above 0"},
      {"empty item id", [] { return V::Resource(ResourceFlowType::Source, "Coins", 1, "a", ""); }, "item id is empty"},
      {"stray flow", [] { return V::Resource(static_cast<ResourceFlowType>(2), "Coins", 1, "a", "1"); },
       "resource flow 2 is neither source nor sink"},
      {"ad", [] { return V::Ad(AdAction::Show, AdType::Banner, "house_ads", "ca-app/123:top"); }, nullptr},
      {"ad sdk with dash", [] { return V::Ad(AdAction::Show, AdType::Banner, "house-ads", "p"); },
       "ad SDK name \"house-ads\" has a character outside A-Z a-z 0-9 _"},
      {"empty placement", [] { return V::Ad(AdAction::Clicked, AdType::AppOpen, "house", ""); }, "placement is empty"},
      {"game key", [] { return V::GameKey("0a1b2c-3d_4e"); }, nullptr},
      {"no game key", [] { return V::GameKey(""); }, nullptr},
      {"game key is never echoed", [] { return V::GameKey("secret key"); },
       "game key has a character outside A-Z a-z 0-9 - _"},
      {"build", [] { return V::Build("1.4.0-rc1"); }, nullptr},
      {"empty build", [] { return V::Build(""); }, "build is empty"},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto reason = c.check();
    // Input accepted against expectation compares as "(accepted)", so the failure is readable and
    // no empty optional is dereferenced. In the other branch *reason is evaluated only if the
    // expectation fails, which is when it holds a value.
    if (c.reason)
      EXPECT_EQ(reason.value_or("(accepted)"), c.reason);
    else
      EXPECT_FALSE(reason.has_value()) << *reason;
  }
}

}  // namespace
