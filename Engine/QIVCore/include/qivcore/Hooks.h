// Links between engine services that live in different parts of the engine and must not depend on each
// other at build time: the render system installs these when it starts, the window system and the scripted
// player call them.
#pragma once
#include <string>

#include "qivmath/Math.h"

namespace qivcore {

// A point of the scene's ground plane (x, z) to back-buffer pixels as the picture is drawn: the inverse of the
// mapping the game reads its clicks with, at every back-buffer size. False when there is no render system.
using SceneToScreenFn = bool (*)(const qivmath::Vec3& scenePoint, float& pixelX, float& pixelY);
// Saves the current back buffer as a PNG file. False when the device cannot (headless) or on failure.
using ScreenshotFn = bool (*)(const std::string& pngFile);

void SetSceneToScreenHook(SceneToScreenFn fn);
bool SceneToScreen(const qivmath::Vec3& scenePoint, float& pixelX, float& pixelY);
void SetScreenshotHook(ScreenshotFn fn);
bool SaveScreenshot(const std::string& pngFile);

}  // namespace qivcore
