// The byte streams of the profile file. The writer builds a whole file in memory (the profile list then writes
// it to disk in one atomic step); the reader walks the bytes of a file read whole, so that it always knows how
// many bytes are left and can refuse a count that the rest of the file cannot hold before it allocates.
// Format rules: little-endian i32, u32 and IEEE-754 f32; text fields of a fixed number of bytes holding UTF-16LE
// units, the text cut to fit and the rest of the field zero.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CProfileWriter {
public:
  void WriteI32(int32_t value);
  void WriteU32(uint32_t value);
  void WriteF32(float value);
  // A text field of `bytes` bytes (even): the text's UTF-16 units, at most bytes / 2 of them, then zero units.
  // A character whose surrogate pair would not fit whole is left out with everything after it.
  void WriteText(std::wstring_view text, size_t bytes);
  // UTF-16 units as they lie, `units.size()` * 2 bytes.
  void WriteUnits(std::span<const char16_t> units);
  // A container's element count.
  void WriteCount(size_t count);

  const std::vector<uint8_t>& GetBytes() const { return mBytes; }
  std::vector<uint8_t> TakeBytes() { return std::move(mBytes); }

private:
  std::vector<uint8_t> mBytes;
};

class CProfileReader {
public:
  explicit CProfileReader(std::span<const uint8_t> bytes) : mBytes(bytes) {}

  // Each read fails (false, out untouched, nothing consumed) when fewer bytes than it needs are left.
  [[nodiscard]] bool ReadI32(int32_t& out);
  [[nodiscard]] bool ReadU32(uint32_t& out);
  [[nodiscard]] bool ReadF32(float& out);
  // A text field of `bytes` bytes: the units up to the first zero unit, or all of them when there is none.
  [[nodiscard]] bool ReadText(std::wstring& out, size_t bytes);
  [[nodiscard]] bool ReadUnits(std::span<char16_t> out);
  // An element count: a stored count of 0 or less reads as 0. Fails when the rest of the file cannot hold
  // that many entries of at least `minEntryBytes` bytes each, or when it is above `maxCount`.
  [[nodiscard]] bool ReadCount(size_t& out, size_t minEntryBytes, size_t maxCount = SIZE_MAX);

  size_t GetRemaining() const { return mBytes.size() - mPos; }
  size_t GetPosition() const { return mPos; }

private:
  [[nodiscard]] bool Take(size_t n, const uint8_t*& at);

  std::span<const uint8_t> mBytes;
  size_t mPos = 0;
};
