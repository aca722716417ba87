// The image module: images made from RGBA pixels or decoded from PNG, ICO,
// BMP or JPEG data or files, kept in the calling web view's resource table.
// new, from_bytes and from_path answer the new image's resource id; rgba
// answers its pixels as base64 text, size its {"width", "height"}.
// from_bytes and from_path read and decode off the loop thread (off_loop.hpp):
// at the size limits that takes seconds.

#include <array>
#include <functional>
#include <memory>

#include "modules/images/base64.hpp"
#include "modules/paths/path_rules.hpp"
#include "modules/services/args.hpp"
#include "modules/services/module_services.hpp"
#include "modules/tables.hpp"
#include "modules/services/image_resource.hpp"

namespace corvel::shell::services {

namespace {

using modules::CallScope;
using modules::Command;

CommandResult keep(std::expected<images::DecodedImage, std::string> image, resources::ResourceTable& resources) {
  if (!image) {
    return std::unexpected(image.error());
  }
  return resources.add(std::make_shared<ImageResource>(std::move(*image)));
}

CommandResult new_image(const Json& args, const CallScope& scope) {
  auto rgba = bytes_arg(args, "rgba");
  const auto width = integer_arg(args, "width");
  const auto height = integer_arg(args, "height");
  if (!rgba || !width || !height) {
    return std::unexpected(!rgba ? rgba.error() : !width ? width.error() : height.error());
  }
  return keep(images::make_image(std::move(*rgba), *width, *height), scope.resources);
}

using Decoding = std::move_only_function<std::expected<images::DecodedImage, std::string>(const images::ImageDecoder&)>;

// Decodes off the loop thread; the image joins the calling page's resources
// back on the loop thread.
CommandResult decode_off_loop(const CallScope& scope, std::size_t input_bytes, Decoding decoding) {
  return answer_off_loop(scope, input_bytes,
                         [decoding = std::move(decoding)](const images::ImageDecoder& decoder) mutable -> AnswerStep {
                           return [image = decoding(decoder)](resources::ResourceTable& resources) mutable {
                             return keep(std::move(image), resources);
                           };
                         });
}

CommandResult from_bytes(const Json& args, const CallScope& scope) {
  auto bytes = bytes_arg(args, "bytes");
  if (!bytes) {
    return std::unexpected(bytes.error());
  }
  const std::size_t size = bytes->size();
  return decode_off_loop(scope, size, [bytes = std::move(*bytes)](const images::ImageDecoder& decoder) {
    return images::decode_image(decoder, bytes);
  });
}

CommandResult from_path(const Json& args, const CallScope& scope) {
  const auto path = string_arg(args, "path");
  if (!path) {
    return std::unexpected(path.error());
  }
  if (!paths::is_absolute(scope.services->path_style, *path)) {
    return std::unexpected(std::string{"invalid args: \"path\" must be an absolute path"});
  }
  return decode_off_loop(scope, path->size(),
                         [path = std::string{*path}](
                             const images::ImageDecoder& decoder) -> std::expected<images::DecodedImage, std::string> {
                           const auto bytes = images::read_image_file(path);
                           if (!bytes) {
                             return std::unexpected(bytes.error());
                           }
                           return images::decode_image(decoder, *bytes);
                         });
}

std::expected<std::shared_ptr<ImageResource>, std::string> image_arg(const Json& args, const CallScope& scope) {
  const auto id = integer_arg(args, "rid");
  if (!id) {
    return std::unexpected(id.error());
  }
  return scope.resources.get<ImageResource>(*id);
}

CommandResult rgba(const Json& args, const CallScope& scope) {
  const auto resource = image_arg(args, scope);
  if (!resource) {
    return std::unexpected(resource.error());
  }
  return images::encode_base64((*resource)->image().rgba);
}

CommandResult size(const Json& args, const CallScope& scope) {
  const auto resource = image_arg(args, scope);
  if (!resource) {
    return std::unexpected(resource.error());
  }
  const auto& image_size = (*resource)->image().size;
  return Json{{"width", image_size.width}, {"height", image_size.height}};
}

constexpr std::array commands{
    Command{"new", new_image},       Command{"from_bytes", from_bytes},
    Command{"from_path", from_path}, Command{"rgba", rgba},
    Command{"size", size},
};

}  // namespace

std::span<const modules::Command> image_commands() { return commands; }

}  // namespace corvel::shell::services
