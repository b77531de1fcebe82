// The log of a test program, opened once a process in the temporary folder, and a watch over what it gained
// since the watch began: the rows of a message, counted as the log writes them.
#pragma once
#include <cstddef>
#include <string>

namespace scenetest {

// The log file of the test program, opened at the first call (one file a process: test runners start the
// tests of one program side by side). It is removed when the program ends with every test passed; a failure
// keeps it to read.
std::string LogFile();

// Reads what the log gained since construction.
class CLogWatch {
 public:
  CLogWatch();
  std::string Text() const;
  // How often the message (as the log writes it: UTF-8, HTML-escaped) was logged since construction: its rows
  // and the repeats that the notes after such a row count.
  int Count(const std::wstring& message) const;
  bool Has(const std::wstring& message) const { return Count(message) > 0; }

 private:
  size_t mStart;
};

}  // namespace scenetest
