#pragma once
namespace kw::content {
// The notice of progress that could not be saved, above every screen; one per run.
void BuildSaveNotice();
}  // namespace kw::content
