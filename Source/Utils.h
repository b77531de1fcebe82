// Small helpers of the game used everywhere: the program's rounding, string splitting, random fractions
// and path splitting.
#pragma once
#include <string>
#include <vector>

// Rounds to the nearest whole number, exact halves toward zero (2.5 -> 2, -2.5 -> -2). Computed in double so
// that values just above a half (1.5000001) still round away from zero. Defined for every float: a value
// too large to have a fraction comes back as it is (infinities too), NaN gives 0.
float RoundFloat(float x);

// Cuts `text` at any of the characters of `delimiters`. Runs of delimiters give no empty pieces, leading
// ones are skipped, and trailing ones give one final empty piece (see the tests for the exact rules).
void SplitString(const std::wstring& text, const std::wstring& delimiters, std::vector<std::wstring>& pieces);

// qivcore::Rand() / 32767: a random fraction in [0, 1].
float RandFloat();

// Splits a path ("\" or "/" separated) into drive, folder (with its trailing separator), name and extension
// (with its dot). Any output may be null.
void SplitPath(const std::wstring& path, std::wstring* drive, std::wstring* folder, std::wstring* name,
               std::wstring* extension);
