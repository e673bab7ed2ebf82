#pragma once
// Opening the game's own files (store, log, consent answer, layouts, poses, scripts)
// safely: a FIFO, a device or a folder put in place of one must not block start-up in
// open() or be read as if it were the file. Each is opened without blocking and used
// only when it is a regular file.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kw::engine {

// The file opened with `flags` (O_CLOEXEC and O_NONBLOCK are added; the descriptor is
// blocking again when returned). -1 with `why` set when it cannot be opened or is not
// a regular file ("not a regular file (a FIFO)"); `absent` tells a missing file apart.
int OpenRegularFile(const std::filesystem::path& path, int flags, std::string& why, mode_t mode = 0644,
                    bool* absent = nullptr);

// The whole content of a regular file of at most `maxBytes`; nothing with `why` set
// otherwise (missing, not regular, larger, unreadable).
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& why,
                                           bool* absent = nullptr);

// Empty when `path` is absent or a regular file, else why it cannot be one.
std::string NotARegularFile(const std::filesystem::path& path);

}  // namespace kw::engine
