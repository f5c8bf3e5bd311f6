// Compiled-in identity of the host and the settings of its one window.
#pragma once

#include <cstdint>
#include <string_view>

namespace volantis {

inline constexpr std::string_view kProductName = "Volantis Pro";
inline constexpr std::string_view kExecutableName = "VolantisPro";
inline constexpr std::string_view kVersion = "1.0.0";
inline constexpr std::string_view kBundleId = "com.corvane.volantispro";
inline constexpr std::string_view kWindowLabel = "main";

struct WindowSettings {
  std::string_view title = kProductName;
  int width = 1440;
  int height = 900;
  int min_width = 960;
  int min_height = 600;
  std::uint8_t bg_r = 11, bg_g = 42, bg_b = 91, bg_a = 255;  // #0B2A5B
};

inline constexpr WindowSettings kWindow{};

// The private origin under which the window's web view reaches the asset table.
inline constexpr std::string_view kAssetScheme = "volantis";
inline constexpr std::string_view kAssetHost = "localhost";
inline constexpr std::string_view kAssetOrigin = "volantis://localhost";

// Names of the page-to-host message channels of the Linux web view.
inline constexpr std::string_view kCommandChannel = "volantis";
inline constexpr std::string_view kLinkChannel = "volantisLink";

}  // namespace volantis
