#pragma once
// The test pictures every renderer row draws: each scene is written once with the pixels it must
// show, and where a backend legitimately draws it otherwise (its documented limits, its clear
// colour) the scene says so for that row, with the reason, instead of leaving the case out.
#include "tests/windows/FrameReadBack.h" // first: see Graphics_d3d11.h on DrawText

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

const int SCENE_WIDTH = 640;
const int SCENE_HEIGHT = 480;

// A renderer-table row as the scenes see it.
struct SceneRow {
    const char* renderer;
    Rgba clear; // what Clear leaves
};
extern const std::vector<SceneRow> sceneRows;
const SceneRow* FindSceneRow(const std::string& renderer);

// Stands for the row's clear colour in an expected pixel.
const Rgba CLEAR = {-1, -1, -1, -1};
// A tolerance that accepts any colour: the pixel is not compared.
const int ANY_COLOUR = 255;

// A pixel the picture must show, x and y from the top left of the window; tolerance per channel.
struct ExpectedPixel {
    int x, y;
    Rgba colour;
    int tolerance;
};

// Where one row shows the scene otherwise than the others, and why. Its pixels replace the
// scene's at the same positions (and add the others); a non-empty answer replaces the scene's;
// logged is what every error or warning line the scene adds to that row's log holds (without
// it, and on the other rows, the scene must add none).
struct RowDifference {
    const char* renderer;
    const char* why;
    std::vector<ExpectedPixel> pixels = {};
    std::string answer = {};
    std::string logged = {};
};

struct Scene {
    const char* name;
    // Draws the picture after the clear.
    std::function<void(braxGame::Graphics&)> draw;
    std::vector<ExpectedPixel> pixels;
    // A check a pixel list cannot say (the built-in font's glyph): what is wrong, empty when nothing.
    std::function<std::string(const Frame&, Rgba clear)> rule;
    // A behaviour asked of the device instead of a picture: its answer must be the scene's answer.
    std::function<std::string(braxGame::Graphics&)> probe;
    std::string answer;
    std::vector<RowDifference> differences;
};

const std::vector<Scene>& Scenes();
const Scene* FindScene(const std::string& name);

// The frame of a scene on any device: the camera reset to 2D, the clear, the picture.
void DrawScene(const Scene& scene, braxGame::Graphics& graphics);
// The pixels the scene must show on the row: its own with the row's differences applied, CLEAR
// replaced by the row's clear colour.
std::vector<ExpectedPixel> ExpectedPixels(const Scene& scene, const SceneRow& row);
// What is wrong with the scene's frame (and answer) on the row; empty when nothing.
std::string CheckScene(const Scene& scene, const SceneRow& row, braxGame::Graphics& graphics, const Frame& frame);
// What is wrong with the log lines the scene added on the row (drawing and checking it).
std::string CheckLogged(const Scene& scene, const SceneRow& row, const std::string& added);
// The error and warning lines of a log text.
std::vector<std::string> TroubleLines(const std::string& log);

// A texture filled through Lock and Unlock with 0xAARRGGBB words (left empty when it cannot lock).
braxGame::Texture* MakeTexture(braxGame::Graphics& graphics, int width, int height,
                               const std::vector<uint32_t>& texels, bool mipmaps = false);
