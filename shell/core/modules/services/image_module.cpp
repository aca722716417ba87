// The image module: images made from RGBA pixels or decoded from PNG, ICO,
// BMP or JPEG data or files, kept in the calling web view's resource table.
// new, from_bytes and from_path answer the new image's resource id; rgba
// answers its pixels as base64 text, size its {"width", "height"}.
// from_bytes and from_path read and decode off the loop thread (off_loop.hpp):
// at the size limits that takes seconds.

#include <array>
#include <functional>
#include <memory>

#include "modules/image/base64.hpp"
#include "modules/path/path_rules.hpp"
#include "modules/services/args.hpp"
#include "modules/services/image_resource.hpp"

namespace corvel::shell::services {

namespace {

CommandResult keep(std::expected<images::DecodedImage, std::string> image, const ModuleServices& services) {
  if (!image) {
    return std::unexpected(image.error());
  }
  return services.resources.add(std::make_shared<ImageResource>(std::move(*image)));
}

CommandResult new_image(const Json& args, const ModuleServices& services) {
  auto rgba = bytes_arg(args, "rgba");
  const auto width = integer_arg(args, "width");
  const auto height = integer_arg(args, "height");
  if (!rgba || !width || !height) {
    return std::unexpected(!rgba ? rgba.error() : !width ? width.error() : height.error());
  }
  return keep(images::make_image(std::move(*rgba), *width, *height), services);
}

using Decoding = std::move_only_function<std::expected<images::DecodedImage, std::string>(const images::ImageDecoder&)>;

// Decodes off the loop thread; the image joins the calling page's resources
// back on the loop thread.
CommandResult decode_off_loop(const ModuleServices& services, std::size_t input_bytes, Decoding decoding) {
  return answer_off_loop(services, input_bytes,
                         [decoding = std::move(decoding)](const images::ImageDecoder& decoder) mutable -> AnswerStep {
                           return [image = decoding(decoder)](const ModuleServices& caller) mutable {
                             return keep(std::move(image), caller);
                           };
                         });
}

CommandResult from_bytes(const Json& args, const ModuleServices& services) {
  auto bytes = bytes_arg(args, "bytes");
  if (!bytes) {
    return std::unexpected(bytes.error());
  }
  const std::size_t size = bytes->size();
  return decode_off_loop(services, size, [bytes = std::move(*bytes)](const images::ImageDecoder& decoder) {
    return images::decode_image(decoder, bytes);
  });
}

CommandResult from_path(const Json& args, const ModuleServices& services) {
  const auto path = string_arg(args, "path");
  if (!path) {
    return std::unexpected(path.error());
  }
  if (!paths::is_absolute(services.path_style, *path)) {
    return std::unexpected(std::string{"invalid args: \"path\" must be an absolute path"});
  }
  return decode_off_loop(services, path->size(),
                         [path = std::string{*path}](const images::ImageDecoder& decoder)
                             -> std::expected<images::DecodedImage, std::string> {
                           const auto bytes = images::read_image_file(path);
                           if (!bytes) {
                             return std::unexpected(bytes.error());
                           }
                           return images::decode_image(decoder, *bytes);
                         });
}

std::expected<std::shared_ptr<ImageResource>, std::string> image_arg(const Json& args,
                                                                     const ModuleServices& services) {
  const auto id = integer_arg(args, "rid");
  if (!id) {
    return std::unexpected(id.error());
  }
  return services.resources.get<ImageResource>(*id);
}

CommandResult rgba(const Json& args, const ModuleServices& services) {
  const auto resource = image_arg(args, services);
  if (!resource) {
    return std::unexpected(resource.error());
  }
  return images::encode_base64((*resource)->image().rgba);
}

CommandResult size(const Json& args, const ModuleServices& services) {
  const auto resource = image_arg(args, services);
  if (!resource) {
    return std::unexpected(resource.error());
  }
  const auto& image_size = (*resource)->image().size;
  return Json{{"width", image_size.width}, {"height", image_size.height}};
}

constexpr std::array commands{
    ServiceCommand{"new", new_image}, ServiceCommand{"from_bytes", from_bytes},
    ServiceCommand{"from_path", from_path}, ServiceCommand{"rgba", rgba},
    ServiceCommand{"size", size},
};

}  // namespace

std::span<const ServiceCommand> image_commands() { return commands; }

}  // namespace corvel::shell::services
