// game.ini in the save folder, read and written with the desktop's private-profile rules: a missing or empty
// value gives the default, one pair of enclosing quotes is not part of a value, integers read their leading
// number (0 when there is none), floats are written with "%f". The file is kept parsed: read once, and again
// only when another program changed it. A write replaces the file atomically, so a crash never leaves half a
// settings file, and only when it changes a value, so that settings written again as they were leave the file
// untouched; what it writes is always a file the reader takes (no larger than it reads).
#pragma once
#include <string>
#include <utility>
#include <vector>

class CIniFile {
public:
  // Builds the path "<save folder>/<file name>" and creates the file when missing.
  explicit CIniFile(const std::wstring& fileName);

  int ReadInt(const std::wstring& section, const std::wstring& key, int defaultValue) const;
  float ReadFloat(const std::wstring& section, const std::wstring& key, float defaultValue) const;
  // The same reads for a value with a range: a value outside [low, high] (or not finite, or text without a
  // leading number) gives the default, so a damaged file cannot bring it into the game or have it written back.
  int ReadInt(const std::wstring& section, const std::wstring& key, int defaultValue, int low, int high) const;
  float ReadFloat(const std::wstring& section, const std::wstring& key, float defaultValue, float low,
                  float high) const;
  std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                          const std::wstring& defaultValue) const;
  // Each returns false when the file could not be written (logged).
  bool WriteInt(const std::wstring& section, const std::wstring& key, int value) const;
  bool WriteFloat(const std::wstring& section, const std::wstring& key, float value) const;
  // Line breaks are dropped from the value so that no text can start a new key or section; any other text
  // reads back as it was written.
  bool WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) const;

  // Several keys of one section (integers, then texts taken as they are) in one write of the file.
  bool WriteValues(const std::wstring& section, const std::vector<std::pair<std::wstring, int>>& values,
                 const std::vector<std::pair<std::wstring, std::string>>& texts = {}) const;
  // The texts WriteFloat and WriteString write, for WriteValues.
  static std::string FloatText(float value);
  static std::string StringText(const std::wstring& value);

  const std::string& GetPath() const { return mPath; }

private:
  bool Write(const std::wstring& section, const std::wstring& key, const std::string& value) const;
  std::string mPath;  // empty: reads give defaults of 0, writes do nothing
};

// The name of the settings file in the save folder ("game.ini"), set by the application's Init.
extern std::wstring gIniFileName;
