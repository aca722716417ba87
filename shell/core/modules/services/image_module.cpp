// The image module: images made from RGBA pixels or decoded from PNG, ICO,
// BMP or JPEG data or files, kept in the calling web view's resource table.
// new, from_bytes and from_path answer the new image's resource id; rgba
// answers its pixels as base64 text, size its {"width", "height"}.

#include <array>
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

CommandResult keep(std::expected<images::DecodedImage, std::string> image, const CallScope& scope) {
  if (!image) {
    return std::unexpected(image.error());
  }
  return scope.resources.add(std::make_shared<ImageResource>(std::move(*image)));
}

CommandResult new_image(const Json& args, const CallScope& scope) {
  auto rgba = bytes_arg(args, "rgba");
  const auto width = integer_arg(args, "width");
  const auto height = integer_arg(args, "height");
  if (!rgba || !width || !height) {
    return std::unexpected(!rgba ? rgba.error() : !width ? width.error() : height.error());
  }
  return keep(images::make_image(std::move(*rgba), *width, *height), scope);
}

CommandResult from_bytes(const Json& args, const CallScope& scope) {
  const auto bytes = bytes_arg(args, "bytes");
  if (!bytes) {
    return std::unexpected(bytes.error());
  }
  return keep(images::decode_image(scope.services->decoder, *bytes), scope);
}

CommandResult from_path(const Json& args, const CallScope& scope) {
  const auto path = string_arg(args, "path");
  if (!path) {
    return std::unexpected(path.error());
  }
  if (!paths::is_absolute(scope.services->path_style, *path)) {
    return std::unexpected(std::string{"invalid args: \"path\" must be an absolute path"});
  }
  const auto bytes = images::read_image_file(*path);
  if (!bytes) {
    return std::unexpected(bytes.error());
  }
  return keep(images::decode_image(scope.services->decoder, *bytes), scope);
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
    Command{"new", new_image}, Command{"from_bytes", from_bytes},
    Command{"from_path", from_path}, Command{"rgba", rgba},
    Command{"size", size},
};

}  // namespace

std::span<const modules::Command> image_commands() { return commands; }

}  // namespace corvel::shell::services
