/*
 * Renders synthetic landscape pictures for the simulated camera, determined entirely by a scene's
 * seed, frame and frame count. RenderScene gets a layout from LayOut: palette, horizon, sun, lake,
 * ball and pan. It precomputes the two ridge lines per column. For each pixel it picks sky, far
 * hills, lake or near hills by comparing v with those ridges and the lake line. It then paints
 * trees and the ball over that and stores bytes with a little per-frame noise. Every random choice
 * comes from SceneHash and the value noise built on it, so a scene always renders to the same
 * bytes, and a clip's frames differ only through frame and t.
 */
#include "scenes.h"

#include <algorithm>
#include <cmath>

// Mixes all 32 bits by alternating xor-shifts and multiplications, so neighbouring inputs give
// unrelated outputs. The scenes and the camera's frame offsets draw their randomness from it, so
// changing a constant changes every rendered picture and offset.
uint32_t SceneHash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

namespace {

// The nesting makes argument order matter: Hash3(s, 1, 2) and Hash3(s, 2, 1) generally differ,
// which keeps lattice points (x, y) and (y, x) apart.
uint32_t Hash3(uint32_t a, uint32_t b, uint32_t c) { return SceneHash(a ^ SceneHash(b ^ SceneHash(c))); }

// Keeps the low 24 bits, which a float holds exactly, and divides by their maximum, so the result
// covers 0..1 inclusive: 0 gives 0.0 and 0xFFFFFF gives 1.0.
float Unit(uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }

// The cubic 3t² − 2t³ is 0 at 0 and 1 at 1, with zero slope at both ends, so neighbouring noise
// cells join without creases; 0.5 stays 0.5.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Value noise on an integer lattice, 0..1.
float Noise2(uint32_t seed, float x, float y) {
  // Bilinear blend of the hashed values at the four corners of the cell holding (x, y), with the
  // fractions eased by Smooth; at integer points it returns the corner value exactly. Negative
  // cell coordinates pass through int32_t to uint32_t, so they hash as large unsigned values.
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const auto ix = static_cast<int32_t>(fx);
  const auto iy = static_cast<int32_t>(fy);
  const float tx = Smooth(x - fx);
  const float ty = Smooth(y - fy);
  auto at = [&](int32_t dx, int32_t dy) {
    return Unit(Hash3(seed, static_cast<uint32_t>(ix + dx), static_cast<uint32_t>(iy + dy)));
  };
  return Mix(Mix(at(0, 0), at(1, 0), tx), Mix(at(0, 1), at(1, 1), tx), ty);
}

// Adds octaves of Noise2, each with its own seed, 2.03 times the previous frequency and half its
// amplitude, then divides by the sum of amplitudes so the result stays in 0..1; for 3 octaves that
// sum is 0.5 + 0.25 + 0.125 = 0.875. With 2.03 rather than 2, the lattice lines of successive
// octaves do not coincide.
float Fractal2(uint32_t seed, float x, float y, int octaves) {
  float sum = 0.0f;
  float amplitude = 0.5f;
  float norm = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * Noise2(seed + static_cast<uint32_t>(i) * 101u, x, y);
    norm += amplitude;
    x *= 2.03f;
    y *= 2.03f;
    amplitude *= 0.5f;
  }
  return sum / norm;
}

// A one-dimensional profile read along the fixed row y = 0.5, for ridge lines that depend on the
// column only.
float Fractal1(uint32_t seed, float x, int octaves) { return Fractal2(seed, x, 0.5f, octaves); }

struct Rgb {
  float r, g, b;
};

Rgb MixRgb(Rgb a, Rgb b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }
Rgb Scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

// Colours on the 0..255 scale; PutPixel clamps the final mix into bytes.
struct Palette {
  Rgb sky_top, sky_horizon, sun, cloud, far_hills, near_hills, near_hills_dry, trees, water;
};

// LayOut picks an entry by seed modulo the number of entries, so adding one changes which palette
// every existing seed gets.
constexpr Palette kPalettes[] = {
    // a clear day
    {{60, 110, 200}, {170, 205, 235}, {255, 250, 225}, {250, 250, 252}, {110, 135, 170}, {70, 140, 60},
     {150, 150, 70}, {30, 70, 35}, {60, 100, 150}},
    // an evening
    {{70, 60, 130}, {250, 160, 90}, {255, 220, 150}, {240, 170, 150}, {110, 80, 120}, {70, 90, 50},
     {120, 100, 60}, {30, 35, 30}, {120, 80, 110}},
    // a grey morning
    {{130, 140, 155}, {200, 205, 210}, {240, 240, 230}, {225, 228, 232}, {120, 130, 140}, {90, 120, 80},
     {130, 125, 95}, {45, 65, 50}, {100, 115, 125}},
    // a summer afternoon
    {{40, 120, 215}, {190, 220, 240}, {255, 255, 235}, {255, 255, 255}, {90, 120, 150}, {95, 160, 55},
     {185, 170, 80}, {35, 85, 30}, {50, 120, 170}},
};

// Where things are in one picture of the scene, in picture-independent
// coordinates: u across 0..aspect, v down 0..1.
struct SceneLayout {
  // The scene's seed after hashing; each element adds its own offset (10, 20, 30, …) before use,
  // so elements vary independently of one another.
  uint32_t seed;
  const Palette* pal;
  uint32_t frame;
  float t;    // 0..1 through a clip
  float pan;  // the camera pans to the right during a clip
  // Between 0.45 and 0.55; the far ridge lies up to 0.16 above it.
  float horizon;
  float lake;  // where a lake in front starts; below the picture when there is none
  // Sun centre and radius, in the same u, v units as the rest of the layout.
  float sun_u, sun_v, sun_r;
  // A ball that bounces from left to right across a clip.
  bool has_ball;
  // Ball centre and radius, in u, v units.
  float ball_u, ball_v, ball_r;
};

// u runs over 0..kAspect across the width, so the scene keeps a 4:3 layout whatever the pixel size
// and is stretched for other shapes. For a 640-pixel row, u goes from about 0.001 to about 1.332.
constexpr float kAspect = 4.0f / 3.0f;

// Everything except t and the ball comes from the seed. t is frame / (frames − 1), so a six-frame
// clip has t = 0, 0.2, …, 1.0, while a single picture has t = 0 and no ball.
SceneLayout LayOut(const SimScene& scene) {
  SceneLayout at{};
  // Hashing the scaled seed sends neighbouring seeds such as 100 and 101 to unrelated layouts.
  at.seed = SceneHash(scene.seed * 2654435761u + 17);
  at.pal = &kPalettes[at.seed % (sizeof kPalettes / sizeof kPalettes[0])];
  at.frame = static_cast<uint32_t>(scene.frame);
  const int frames = std::max(scene.frames, 1);
  at.t = frames > 1 ? static_cast<float>(scene.frame) / static_cast<float>(frames - 1) : 0.0f;
  at.pan = 0.35f * at.t;
  at.horizon = 0.45f + 0.1f * Unit(SceneHash(at.seed + 1));
  // About half the seeds get a lake from v = 0.85. The others get 2.0, which lies below every row
  // because v < 1.
  at.lake = Unit(SceneHash(at.seed + 2)) < 0.5f ? 0.85f : 2.0f;
  // The sun starts between u = 0.2 and 1.1 and drifts left at half the pan speed as the camera
  // pans right.
  at.sun_u = 0.2f + 0.9f * Unit(SceneHash(at.seed + 3)) - 0.5f * at.pan;
  // The sun starts 0.15 to 0.35 above the horizon and sinks by 0.05 over a clip.
  at.sun_v = at.horizon - 0.15f - 0.2f * Unit(SceneHash(at.seed + 4)) + 0.05f * at.t;
  at.sun_r = 0.05f;
  at.has_ball = frames > 1;
  // The ball crosses from u = 0.1 to 1.2. |sin| over three half-periods gives three bounces, with
  // a floor at v = 0.92 and peaks at 0.57.
  at.ball_u = 0.1f + 1.1f * at.t;
  at.ball_v = 0.92f - 0.35f * std::fabs(std::sin(at.t * 3.14159f * 3.0f));
  at.ball_r = 0.045f;
  return at;
}

// The near ridge's height at u; the trees stand on it.
float NearRidge(const SceneLayout& at, float u) {
  // Lies between horizon − 0.04 and horizon + 0.08. The caller must add the pan to u, because this
  // function does not.
  return at.horizon + 0.08f - 0.12f * Fractal1(at.seed + 20, u * 1.6f, 4);
}

// The pow(s, 1.6) keeps the top colour further down the sky. Inside the sun's radius the colour is
// solid. Outside, a glow adds 35% of the sun colour at the edge and about 0.105 at 0.1 beyond it.
// Clouds drift with 0.7 of the pan and with t. They start where the noise exceeds 0.52, are solid
// above about 0.85, and thin towards the horizon by up to half.
Rgb Sky(const SceneLayout& at, float u, float v) {
  const Palette& pal = *at.pal;
  const float s = std::clamp(v / at.horizon, 0.0f, 1.0f);
  Rgb c = MixRgb(pal.sky_top, pal.sky_horizon, std::pow(s, 1.6f));
  const float du = u - at.sun_u;
  const float dv = v - at.sun_v;
  const float d = std::sqrt(du * du + dv * dv);
  if (d < at.sun_r) {
    c = pal.sun;
  } else {
    c = MixRgb(c, pal.sun, 0.35f * std::exp(-(d - at.sun_r) * 12.0f));
  }
  const float cloud = Fractal2(at.seed + 30, (u + at.pan * 0.7f + 0.3f * at.t) * 3.0f, v * 7.0f, 5);
  const float cover = std::clamp((cloud - 0.52f) * 3.0f, 0.0f, 1.0f) * (1.0f - 0.5f * s);
  return MixRgb(c, pal.cloud, cover);
}

// Hazier near the horizon.
Rgb FarHills(const SceneLayout& at, float u, float v) {
  // Moves with 0.4 of the pan, the same parallax as the far ridge in RenderScene. The shade lies
  // between 0.85 and 1.15, and the result is blended 25% towards the horizon colour.
  const float shade = 0.85f + 0.3f * Fractal2(at.seed + 40, (u + at.pan * 0.4f) * 12.0f, v * 12.0f, 3);
  return MixRgb(Scale(at.pal->far_hills, shade), at.pal->sky_horizon, 0.25f);
}

// Mirrors the sky, with ripples.
Rgb Lake(const SceneLayout& at, float u, float v) {
  // Scaling v three times harder than u stretches the ripples sideways; the sky reflection varies
  // between 30% and 60%.
  const float ripple = Fractal2(at.seed + 50, (u + at.pan) * 30.0f, v * 90.0f, 2);
  return MixRgb(at.pal->water, at.pal->sky_horizon, 0.3f + 0.3f * ripple);
}

// Grass with dry patches, darker towards the front.
Rgb NearHills(const SceneLayout& at, float u, float v, float grain) {
  // The dry colour starts at patch 0.45 and is complete at 0.85. Brightness gains up to 0.35 from
  // grain and loses 0.15 per unit of v below the horizon.
  const float patch = Fractal2(at.seed + 60, (u + at.pan) * 5.0f, v * 5.0f, 4);
  const Rgb c = MixRgb(at.pal->near_hills, at.pal->near_hills_dry, std::clamp((patch - 0.45f) * 2.5f, 0.0f, 1.0f));
  return Scale(c, 0.8f + 0.35f * grain - 0.15f * (v - at.horizon));
}

// Conifers standing on the near ridge, drawn over whatever is behind them.
void DrawTree(const SceneLayout& at, float u, float v, float grain, Rgb* c) {
  // Splits the panned u into cells of 1/7; a tree stands in about half of them. The centre lies
  // between 0.3 and 0.7 of the cell, and the foot is read from NearRidge there, so the tree stands
  // on the ridge. Only the pixel's own cell is tested, which is enough: a crown reaches at most
  // 0.3 × 0.85 = 0.255 cells either side of its centre. Heights are 0.12 to 0.22. The left half of
  // the crown is drawn 0.2 brighter, and a thin trunk fills the bottom 15%.
  const float tree_u = (u + at.pan) * 7.0f;
  const float cell = std::floor(tree_u);
  const uint32_t th = Hash3(at.seed + 80, static_cast<uint32_t>(static_cast<int32_t>(cell)), 7);
  if (Unit(th) >= 0.5f) return;
  const float cx = cell + 0.3f + 0.4f * Unit(SceneHash(th));
  const float foot = NearRidge(at, cx / 7.0f);
  const float tree_h = 0.12f + 0.1f * Unit(SceneHash(th + 1));
  const float dy = (v - (foot - tree_h)) / tree_h;  // 0 at the top, 1 at the foot
  const float dx = std::fabs(tree_u - cx);
  if (dy > 0.0f && dy < 0.85f && dx < 0.3f * dy) {
    *c = Scale(at.pal->trees, 0.75f + 0.5f * grain + 0.2f * (tree_u < cx ? 1.0f : 0.0f));
  } else if (dy >= 0.85f && dy < 1.0f && dx < 0.03f) {
    *c = Rgb{70, 50, 35};
  }
}

// d2 is the squared distance measured in ball radii. The light term adds a dome shape and
// brightens the upper left, where du + dv is negative, and is clamped to 0.3..1.2.
void DrawBall(const SceneLayout& at, float u, float v, Rgb* c) {
  if (!at.has_ball) return;
  const float du = u - at.ball_u;
  const float dv = v - at.ball_v;
  const float d2 = (du * du + dv * dv) / (at.ball_r * at.ball_r);
  if (d2 < 1.0f) {
    const float light = 0.55f + 0.45f * std::sqrt(1.0f - d2) - 0.3f * (du + dv) / at.ball_r;
    *c = Scale(Rgb{220, 40, 35}, std::clamp(light, 0.3f, 1.2f));
  }
}

// The colour with a little sensor noise, as stored bytes.
void PutPixel(const SceneLayout& at, int x, int y, Rgb c, uint8_t* px) {
  // One noise value of ±3 is applied to all three channels. Seeding it with the frame gives each
  // clip frame fresh grain even where the scene is still.
  const float noise =
      (Unit(Hash3(at.seed + at.frame, static_cast<uint32_t>(x), static_cast<uint32_t>(y))) - 0.5f) * 6.0f;
  px[0] = static_cast<uint8_t>(std::clamp(c.r + noise, 0.0f, 255.0f));
  px[1] = static_cast<uint8_t>(std::clamp(c.g + noise, 0.0f, 255.0f));
  px[2] = static_cast<uint8_t>(std::clamp(c.b + noise, 0.0f, 255.0f));
}

}  // namespace

// A non-positive width or height gives an empty vector; otherwise the result holds 3 bytes per
// pixel, row by row.
std::vector<uint8_t> RenderScene(const SimScene& scene, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  std::vector<uint8_t> out(static_cast<std::size_t>(width) * height * 3);
  const SceneLayout at = LayOut(scene);

  // The ridges depend on the column only.
  std::vector<float> far_ridges(static_cast<std::size_t>(width));
  std::vector<float> near_ridges(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) * kAspect;
    far_ridges[static_cast<std::size_t>(x)] =
        at.horizon - 0.16f * Fractal1(at.seed + 10, (u + at.pan * 0.4f) * 2.5f, 5);
    // The pan is added here because NearRidge does not add it; the far ridge above uses 0.4 of the
    // pan, matching FarHills.
    near_ridges[static_cast<std::size_t>(x)] = NearRidge(at, u + at.pan);
  }

  for (int y = 0; y < height; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
    for (int x = 0; x < width; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) * kAspect;
      const float grain = Fractal2(at.seed + 70, (u + at.pan) * 80.0f, v * 80.0f, 2);
      Rgb c;
      // The tests run in order. Where the near ridge lies above the far ridge the far-hill band is
      // empty, and the sky meets near hills or lake directly. The lake starts only below the near
      // ridge.
      if (v < far_ridges[static_cast<std::size_t>(x)]) {
        c = Sky(at, u, v);
      } else if (v < near_ridges[static_cast<std::size_t>(x)]) {
        c = FarHills(at, u, v);
      } else if (v > at.lake) {
        c = Lake(at, u, v);
      } else {
        c = NearHills(at, u, v, grain);
      }
      // Trees and the ball are painted over whatever was chosen, sky included; the ball comes
      // last, so it passes in front of trees.
      DrawTree(at, u, v, grain, &c);
      DrawBall(at, u, v, &c);
      PutPixel(at, x, y, c, &out[(static_cast<std::size_t>(y) * width + x) * 3]);
    }
  }
  return out;
}
