#pragma once
// The advertising objects of the splash scene: the ad manager (which then lives for the
// whole run), the consent check and the store-app check.
namespace kw::content {

void BuildAdServiceObjects();

}  // namespace kw::content
