#pragma once
// Where the main menu's link buttons lead; the scene fills it.
#include <string>

namespace kw::game {

struct MenuLinks {
  std::string storePage;  // the game's store page: rate and share
  std::string moreGames;
  std::string privacyPolicy;
  std::string facebook;
  std::string instagram;
  std::string twitter;
};

}  // namespace kw::game
