// The scripted player's reading of the demo data: a click zone's place comes from its model file alone.
#include <gtest/gtest.h>

#include "RoadScript.h"

namespace {

// The diary's buttons name their pictures for the game's search paths, which a test or benchmark process
// does not set up: looking up where a button is reads no picture and says no error.
TEST(RoadScript, AZonesCentreIsReadWithoutItsPictures) {
  testing::internal::CaptureStderr();
  const road::SPoint left = road::ZoneCentre("Data/Models/Zelquax_dnevnik.QIVM", "dn_left");
  const road::SPoint close = road::ZoneCentre("Data/Models/Zelquax_dnevnik.QIVM", "dn_close");
  const road::SPoint missing = road::ZoneCentre("Data/Models/Zelquax_dnevnik.QIVM", "no_such_zone");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("texture"), std::string::npos) << said;
  EXPECT_FLOAT_EQ(left.x, -270);
  EXPECT_FLOAT_EQ(left.z, -190);
  EXPECT_FLOAT_EQ(close.x, 330);
  EXPECT_FLOAT_EQ(close.z, 250);
  EXPECT_FLOAT_EQ(missing.x, 0);  // a zone the file lacks: the origin, as before
  EXPECT_FLOAT_EQ(missing.z, 0);
}

}  // namespace
