#pragma once
// An image in a web view's resource table (image module, and later the
// menu icons). The pixels do not change once it is made.

#include <utility>

#include "modules/images/image.hpp"
#include "modules/resources/resource_table.hpp"

namespace corvel::shell::services {

class ImageResource final : public resources::Resource {
 public:
  static constexpr std::string_view kind_name = "image";

  explicit ImageResource(images::DecodedImage image) : image_(std::move(image)) {}

  std::string_view kind() const override { return kind_name; }
  std::size_t memory_bytes() const override { return image_.rgba.size(); }

  const images::DecodedImage& image() const { return image_; }

 private:
  images::DecodedImage image_;
};

}  // namespace corvel::shell::services
