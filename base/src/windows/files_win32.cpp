#include <windows.h>

#include <algorithm>

#include "corvel/files.hpp"
#include "corvel/text.hpp"

namespace corvel::files {
namespace {

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

std::optional<std::string> narrow(std::wstring_view wide) {
  auto text = text::utf16_to_utf8(std::u16string_view{reinterpret_cast<const char16_t*>(wide.data()), wide.size()});
  if (!text) return std::nullopt;
  return std::move(*text);
}

// The system's text for an error code, without its line break.
ReadError system_error(DWORD code) {
  wchar_t* message = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring_view text{message ? message : L"", length};
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  ReadError error{ReadFailure::unreadable, 0, narrow(text).value_or("")};
  if (error.reason.empty()) error.reason = "error " + std::to_string(code);
  LocalFree(message);
  return error;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, ReadError> read_file(std::string_view utf8_path, std::uint64_t max_bytes) {
  // Before any call that takes the path: opening "\\server\share\x" logs on
  // to that server with the user's credentials.
  if (is_remote_or_device_path(utf8_path)) return std::unexpected(ReadError{ReadFailure::not_local});
  const auto units = text::utf8_to_utf16(utf8_path);
  if (!units) return std::unexpected(ReadError{ReadFailure::unreadable, 0, "the path is not valid UTF-8"});
  const std::wstring path(units->begin(), units->end());

  // Looked at first, so that a folder or a device is never opened.
  WIN32_FILE_ATTRIBUTE_DATA facts{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &facts)) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME) {
      return std::unexpected(ReadError{ReadFailure::not_found});
    }
    return std::unexpected(system_error(code));
  }
  if (facts.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
    return std::unexpected(ReadError{ReadFailure::not_a_file});
  }

  // Something else may stand there by now, and a reserved device name that
  // looks like a file's ("C:\x\nul.png" on older Windows) opens the device:
  // what was opened is checked again, and only that is read.
  const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return std::unexpected(system_error(GetLastError()));
  BY_HANDLE_FILE_INFORMATION opened{};
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &opened) ||
      (opened.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    return std::unexpected(ReadError{ReadFailure::not_a_file});
  }
  const std::uint64_t size = (static_cast<std::uint64_t>(opened.nFileSizeHigh) << 32) | opened.nFileSizeLow;
  if (size > max_bytes) return std::unexpected(ReadError{ReadFailure::too_large, size});

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data() + done, wanted, &got, nullptr)) {
      return std::unexpected(system_error(GetLastError()));
    }
    if (got == 0) return std::unexpected(ReadError{ReadFailure::unreadable, 0, "the file shrank while it was read"});
    done += got;
  }
  return bytes;
}

std::expected<void, std::string> replace_file(std::string_view utf8_path, std::string_view bytes) {
  if (is_remote_or_device_path(utf8_path)) return std::unexpected(std::string{"not a path on a local drive"});
  const auto units = text::utf8_to_utf16(utf8_path);
  if (!units) return std::unexpected(std::string{"the path is not valid UTF-8"});
  const std::wstring path(units->begin(), units->end());
  const std::wstring temporary = path + L".partial-" + std::to_wstring(GetCurrentProcessId());
  const auto failed = [&](const char* step) {
    const std::string reason = std::string{step} + ": " + system_error(GetLastError()).reason;
    DeleteFileW(temporary.c_str());
    return std::unexpected(reason);
  };
  {
    const FileHandle file(
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return failed("cannot create the temporary file");
    std::size_t done = 0;
    while (done < bytes.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
      DWORD put = 0;
      if (!WriteFile(file.get(), bytes.data() + done, chunk, &put, nullptr)) return failed("cannot write");
      done += put;
    }
    // On the disk before the name moves: after a crash the name holds the
    // old content or the whole new one.
    if (!FlushFileBuffers(file.get())) return failed("cannot flush");
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return failed("cannot rename");
  }
  return {};
}

std::optional<std::string> current_directory() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return std::nullopt;
  std::wstring folder(needed, L'\0');
  const DWORD written = GetCurrentDirectoryW(needed, folder.data());
  if (written == 0 || written >= needed) return std::nullopt;
  folder.resize(written);
  return narrow(folder);
}

}  // namespace corvel::files
