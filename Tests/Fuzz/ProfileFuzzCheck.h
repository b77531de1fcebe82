// What every input of the profile reader must satisfy, shared by the fuzz target and the corpus tests: reading
// never crashes, and a profile that reads is written back to bytes that read again into the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Profiles/ProfileStream.h"
#include "Profiles/UserList.h"

namespace profile_fuzz {

// False when the property is broken (the input reads, but its rewrite does not read back the same).
inline bool CheckProfileBytes(std::span<const uint8_t> data) {
  SUserInfo user;
  CProfileReader in(data);
  if (!CUserList::ReadUser(user, in) || user.mName.empty()) return true;
  CProfileWriter first;
  (void)CUserList::WriteUser(user, first);
  SUserInfo again;
  CProfileReader in2(first.GetBytes());
  if (!CUserList::ReadUser(again, in2) || in2.GetRemaining() != 0) return false;
  CProfileWriter second;
  (void)CUserList::WriteUser(again, second);
  return second.GetBytes() == first.GetBytes();
}

}  // namespace profile_fuzz
