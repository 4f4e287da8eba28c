#pragma once
// The views' tolerances and screen sizes: overlays are sized in device pixels and converted
// through the viewport's pixel density at every drawing.

// Above this many pixels per drawing unit the overlays that depend on the density draw nothing
// (the view is zoomed into a speck; their sizes would underflow).
inline constexpr double kVhOverlayMaxPixelDensity = 5000.0;
// World size of a pixel answered when the viewport reports no usable density (drawing units).
inline constexpr double kVhFallbackPixelSize = 0.001;
// A grid line lies on a major line when its coordinate is this close to a multiple of the major
// spacing (drawing units).
inline constexpr double kVhGridMajorTol = 1e-5;
// Grid lines closer than this many pixels are not drawn in the plan view.
inline constexpr double kVhGridMinPixelSpacing = 12.0;
// Most lines the 3D grid draws in one direction; past it only its major lines, past that the axes.
inline constexpr double kVhGridMaxLines = 10000.0;
