// The real-window scenarios' screenshots: whether a virtual X display can be started, and a saved PNG read
// back as rows of RGB pixels from the top.
#pragma once
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

inline bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct SScreenshot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // False when the file is missing or not a picture.
  bool Load(const std::string& file) {
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return true;
  }
  // The pixel at (x, y), the nearest edge pixel for a place outside the picture.
  const unsigned char* Pixel(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return &rgb[(static_cast<size_t>(y) * width + x) * 3];
  }
};

inline std::string Colour(const unsigned char* c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}
