/*
 * Shrinks a decoded RGBA image into a square of the given side with box averaging. source_span
 * maps each output row and column onto a band of source rows and columns, and strided sampling
 * keeps each band's reads few. Each output pixel sums its samples with colours weighted by alpha,
 * then divides back.
 */
#include "modules/menus/menu_icon.hpp"

#include <algorithm>
#include <array>

namespace corvel::shell::menus {

namespace {

// A destination pixel averages at most this many source rows and columns;
// a huge image is sampled, not read whole.
constexpr std::uint32_t max_samples_per_axis = 8;

struct Span {
  std::uint32_t first;
  std::uint32_t end;
  std::uint32_t step;
};

// The source pixels under destination pixel `index` of `count`.
Span source_span(std::uint32_t index, std::uint32_t count, std::uint32_t source_count) {
  // For example, output row 1 of 64 over 1000 source rows gives first 15 and end 31, 16 rows. The
  // step is max(1, 16/8) = 2, so 8 rows are read.
  const auto first = static_cast<std::uint32_t>(std::uint64_t{index} * source_count / count);
  auto end = static_cast<std::uint32_t>(std::uint64_t{index + 1} * source_count / count);
  // Keeps every band at least one source pixel wide, so each output pixel has one or more samples.
  end = std::max(end, first + 1);
  const std::uint32_t step = std::max<std::uint32_t>(1, (end - first) / max_samples_per_axis);
  return {first, end, step};
}

}  // namespace

IconPixels fit_icon(const images::DecodedImage& image, std::uint32_t side) {
  // A side of 0 becomes 1.
  side = std::max<std::uint32_t>(side, 1);
  const auto [width, height] = image.size;
  // An image that already fits is copied unchanged, even if it is smaller than `side`.
  if (width <= side && height <= side) {
    return std::make_shared<const images::DecodedImage>(image);
  }
  // The longer side maps onto `side`. For example, 200x100 with side 64 gives scale 0.32 and
  // 64x32. Adding 0.5 rounds, and the max keeps a 1000x1 image at 64x1 instead of 64x0.
  const double scale = static_cast<double>(side) / std::max(width, height);
  const auto out_width = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(width * scale + 0.5));
  const auto out_height = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(height * scale + 0.5));

  images::DecodedImage out;
  out.size = {out_width, out_height};
  out.rgba.resize(std::size_t{out_width} * out_height * 4);
  for (std::uint32_t y = 0; y < out_height; ++y) {
    const Span rows = source_span(y, out_height, height);
    for (std::uint32_t x = 0; x < out_width; ++x) {
      const Span columns = source_span(x, out_width, width);
      std::array<std::uint64_t, 3> colour{};  // weighted by alpha
      std::uint64_t alpha = 0;
      std::uint64_t samples = 0;
      for (std::uint32_t sy = rows.first; sy < rows.end; sy += rows.step) {
        for (std::uint32_t sx = columns.first; sx < columns.end; sx += columns.step) {
          const std::uint8_t* pixel = &image.rgba[(std::size_t{sy} * width + sx) * 4];
          for (std::size_t c = 0; c < 3; ++c) {
            colour[c] += std::uint64_t{pixel[c]} * pixel[3];
          }
          alpha += pixel[3];
          ++samples;
        }
      }
      std::uint8_t* target = &out.rgba[(std::size_t{y} * out_width + x) * 4];
      for (std::size_t c = 0; c < 3; ++c) {
        // This is a premultiplied average, rounded by adding alpha/2. A block with no opaque
        // sample gets colour 0.
        target[c] = static_cast<std::uint8_t>(alpha == 0 ? 0 : (colour[c] + alpha / 2) / alpha);
      }
      // Alpha is the plain rounded mean over the samples; samples is never 0, because every span
      // is at least one pixel wide.
      target[3] = static_cast<std::uint8_t>((alpha + samples / 2) / samples);
    }
  }
  return std::make_shared<const images::DecodedImage>(std::move(out));
}

}  // namespace corvel::shell::menus
