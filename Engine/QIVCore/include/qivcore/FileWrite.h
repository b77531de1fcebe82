// Writing files into a folder the player can change (the save folder): a link at a file's name, symbolic or
// hard, is never written through, so nothing written can land outside the folder, and whole-file writes
// replace the file atomically through a temporary of a unique name beside it.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qivcore {

// Opens `path` for writing (`flags`: O_APPEND, O_TRUNC or neither; O_CREAT is implied) without following a
// link at its name. A symbolic link there is removed and a regular file of `mode` made in its place, and so is
// a file that other names share (a hard link) when it is opened to be written (O_APPEND or O_TRUNC): the file
// behind the link keeps what it holds. `replacedLink` tells, when given, whether a link was replaced. A folder,
// pipe or device there is refused. Returns the descriptor (close-on-exec), or -1 with errno set.
[[nodiscard]] int OpenForWriting(const std::string& path, int flags, mode_t mode, bool* replacedLink = nullptr);

// Replaces the file at `path` with `bytes`: a temporary "<path>.tmp-XXXXXX" is written, synced and renamed
// over it, so the file is always whole, old or new. The old file's permissions are kept; a new file (or one
// replacing a link, which is not followed) gets `mode` under the umask; `replacedLink`, when given, tells
// whether a link was replaced. False with errno set when it fails: the old file is kept and the temporary removed.
[[nodiscard]] bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode,
                               bool* replacedLink = nullptr);

// Reads a whole regular file; a link at its name is not followed, a pipe or device is not waited on. False
// when it cannot be opened, is no regular file, is larger than `maxBytes`, or reading fails.
[[nodiscard]] bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes);

}  // namespace qivcore
