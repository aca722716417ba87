/*
 * Decodes image bytes of a known container format into RGBA pixels through the Windows Imaging
 * Component. create starts COM on the calling thread and then makes the imaging factory. decode
 * wraps the bytes in a memory stream, opens the first frame with that format's decoder and checks
 * its size. It then converts the frame to 32-bit BGRA and swaps each pixel's first and third bytes
 * to give RGBA. Past the size checks, every failure becomes one generic message that names the
 * format.
 */
#include "win32/image/wic_decoder.hpp"

#include <limits>
#include <utility>

namespace corvel::shell::win32 {

namespace {

using images::DecodedImage;
using images::ImageFormat;
using Microsoft::WRL::ComPtr;

const GUID& container_format(ImageFormat format) {
  switch (format) {
    case ImageFormat::png:
      return GUID_ContainerFormatPng;
    case ImageFormat::ico:
      return GUID_ContainerFormatIco;
    case ImageFormat::bmp:
      return GUID_ContainerFormatBmp;
    case ImageFormat::jpeg:
      return GUID_ContainerFormatJpeg;
  }
  // Reached only for a value outside the four enumerators; such a value is decoded as PNG.
  return GUID_ContainerFormatPng;
}

}  // namespace

std::expected<std::unique_ptr<WicDecoder>, std::string> WicDecoder::create() {
  // The constructor is private, so make_unique cannot reach it; the apartment member is made
  // before the factory.
  std::unique_ptr<WicDecoder> decoder{new WicDecoder()};
  if (!decoder->apartment_.usable()) {
    return std::unexpected(std::string{"the system's image decoding service could not start on this thread"});
  }
  const HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_PPV_ARGS(decoder->factory_.GetAddressOf()));
  if (FAILED(result)) {
    return std::unexpected(std::string{"the system's image decoding service is not installed"});
  }
  return decoder;
}

std::expected<DecodedImage, images::DecodeError> WicDecoder::decode(std::span<const std::uint8_t> bytes,
                                                                    ImageFormat format) const {
  const std::string name{images::format_name(format)};
  // The page hears what failed; which call, and the system's error code, are
  // nothing it can act on.
  const auto cannot_decode = [&] { return std::unexpected("the " + name + " data cannot be decoded"); };
  // InitializeFromMemory takes a DWORD length, so a larger span would be cut short by the cast
  // below.
  if (bytes.size() > std::numeric_limits<DWORD>::max()) {
    return std::unexpected(std::string{"image data too large"});
  }

  ComPtr<IWICStream> stream;
  HRESULT result = factory_->CreateStream(stream.GetAddressOf());
  if (SUCCEEDED(result)) {
    // WIC only reads through the stream; the bytes outlive it.
    result = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  }
  if (FAILED(result)) {
    return cannot_decode();
  }

  ComPtr<IWICBitmapDecoder> decoder;
  result = factory_->CreateDecoder(container_format(format), nullptr, decoder.GetAddressOf());
  if (SUCCEEDED(result)) {
    result = decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand);
  }
  if (FAILED(result)) {
    return cannot_decode();
  }

  ComPtr<IWICBitmapFrameDecode> frame;
  UINT width = 0;
  UINT height = 0;
  // Only frame 0 is read, so a file holding several images yields its first.
  result = decoder->GetFrame(0, frame.GetAddressOf());
  if (SUCCEEDED(result)) {
    result = frame->GetSize(&width, &height);
  }
  if (FAILED(result)) {
    return cannot_decode();
  }
  // The frame's own size, read before any pixel memory is taken.
  const auto size = images::check_image_size(width, height);
  if (!size) {
    return std::unexpected(images::DecodeError{size.error(), images::DecodeError::Kind::page_text});
  }

  // 32bppBGRA (straight alpha) is the one 32-bit target every WIC version
  // converts to, Windows 7's included; the channels are swapped below.
  ComPtr<IWICFormatConverter> converter;
  result = factory_->CreateFormatConverter(converter.GetAddressOf());
  if (SUCCEEDED(result)) {
    result = converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
  }
  DecodedImage image;
  image.size = *size;
  // The byte count is formed in size_t so width times height times 4 is computed wide. The stride
  // passed to CopyPixels is width times 4 bytes, for example 1024 for an image 256 pixels wide.
  image.rgba.resize(std::size_t{width} * height * 4);
  if (SUCCEEDED(result)) {
    result = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(image.rgba.size()), image.rgba.data());
  }
  if (FAILED(result)) {
    return cannot_decode();
  }
  // Bytes 0 and 2 of each pixel trade places, so B,G,R,A becomes R,G,B,A; green and alpha stay
  // where they are.
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    std::swap(image.rgba[i], image.rgba[i + 2]);
  }
  return image;
}

}  // namespace corvel::shell::win32
