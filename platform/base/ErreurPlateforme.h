// Error codes of the platform layers and their own small error type.
//
// The logic above the platform tests Windows error codes (997 for an
// operation still pending, 109 for a closed pipe, 10054 for a reset
// connection...). Every platform layer therefore reports failures with those
// codes, mapped from errno by one table. An errno the table does not know is
// kept as CodeErrnoBrut(errno), in the range of codes the system never uses
// for its own.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ql::platform {

enum CodeErreur : int32_t {
  ERROR_SUCCESS = 0,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_PATH_NOT_FOUND = 3,
  ERROR_TOO_MANY_OPEN_FILES = 4,
  ERROR_ACCESS_DENIED = 5,
  ERROR_INVALID_HANDLE = 6,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_NOT_SAME_DEVICE = 17,
  ERROR_WRITE_PROTECT = 19,
  ERROR_SHARING_VIOLATION = 32,
  ERROR_HANDLE_EOF = 38,
  ERROR_NOT_SUPPORTED = 50,
  ERROR_INVALID_PASSWORD = 86,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_INVALID_NAME = 123,
  ERROR_BROKEN_PIPE = 109,
  ERROR_DISK_FULL = 112,
  ERROR_DIR_NOT_EMPTY = 145,
  ERROR_ALREADY_EXISTS = 183,
  ERROR_FILENAME_EXCED_RANGE = 206,
  ERROR_PIPE_BUSY = 231,
  ERROR_NO_DATA = 232,
  ERROR_PIPE_NOT_CONNECTED = 233,
  ERROR_MORE_DATA = 234,
  WAIT_TIMEOUT = 258,
  ERROR_NO_MORE_ITEMS = 259,
  ERROR_PIPE_CONNECTED = 535,
  ERROR_OPERATION_ABORTED = 995,
  ERROR_IO_INCOMPLETE = 996,
  ERROR_IO_PENDING = 997,
  ERROR_BADDB = 1009,
  ERROR_SERVICE_REQUEST_TIMEOUT = 1053,
  ERROR_SERVICE_ALREADY_RUNNING = 1056,
  ERROR_SERVICE_DISABLED = 1058,
  ERROR_SERVICE_DOES_NOT_EXIST = 1060,
  ERROR_SERVICE_CANNOT_ACCEPT_CTRL = 1061,
  ERROR_SERVICE_NOT_ACTIVE = 1062,
  ERROR_SERVICE_MARKED_FOR_DELETE = 1072,
  ERROR_SERVICE_EXISTS = 1073,
  ERROR_IO_DEVICE = 1117,
  ERROR_CONNECTION_INVALID = 1229,
  ERROR_RESOURCE_TYPE_NOT_FOUND = 1813,
  WSAEINTR = 10004,
  WSAEINVAL = 10022,
  WSAEWOULDBLOCK = 10035,
  WSAEALREADY = 10037,
  WSAENOTSOCK = 10038,
  WSAEMSGSIZE = 10040,
  WSAESOCKTNOSUPPORT = 10044,
  WSAEAFNOSUPPORT = 10047,
  WSAEADDRINUSE = 10048,
  WSAEADDRNOTAVAIL = 10049,
  WSAENETDOWN = 10050,
  WSAENETUNREACH = 10051,
  WSAECONNABORTED = 10053,
  WSAECONNRESET = 10054,
  WSAENOBUFS = 10055,
  WSAEISCONN = 10056,
  WSAENOTCONN = 10057,
  WSAESHUTDOWN = 10058,
  WSAETIMEDOUT = 10060,
  WSAECONNREFUSED = 10061,
  WSAEHOSTUNREACH = 10065,
  WSATYPE_NOT_FOUND = 10109,
  WSAHOST_NOT_FOUND = 11001,
  WSATRY_AGAIN = 11002,
  WSANO_RECOVERY = 11003,
  WSANO_DATA = 11004,
  // The HTTP client's own failures, numbered as WinHTTP numbers them: the
  // HTTP layer reports its transport's errors with these.
  ERROR_WINHTTP_TIMEOUT = 12002,
  ERROR_WINHTTP_INTERNAL_ERROR = 12004,
  ERROR_WINHTTP_INVALID_URL = 12005,
  ERROR_WINHTTP_UNRECOGNIZED_SCHEME = 12006,
  ERROR_WINHTTP_NAME_NOT_RESOLVED = 12007,
  ERROR_WINHTTP_LOGIN_FAILURE = 12015,
  ERROR_WINHTTP_OPERATION_CANCELLED = 12017,
  ERROR_WINHTTP_CANNOT_CONNECT = 12029,
  ERROR_WINHTTP_CONNECTION_ERROR = 12030,
  ERROR_WINHTTP_RESEND_REQUEST = 12032,
  ERROR_WINHTTP_SECURE_CERT_DATE_INVALID = 12037,
  ERROR_WINHTTP_SECURE_CERT_CN_INVALID = 12038,
  ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED = 12044,
  ERROR_WINHTTP_SECURE_INVALID_CA = 12045,
  ERROR_WINHTTP_INVALID_SERVER_RESPONSE = 12152,
  ERROR_WINHTTP_INVALID_HEADER = 12153,
  ERROR_WINHTTP_REDIRECT_FAILED = 12156,
  ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT = 12166,
  ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT = 12167,
  ERROR_WINHTTP_SECURE_CERT_REVOKED = 12170,
  ERROR_WINHTTP_SECURE_FAILURE = 12175,
  ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR = 12178,
  ERROR_WINHTTP_AUTODETECTION_FAILED = 12180,
  ERROR_WINHTTP_HEADER_SIZE_OVERFLOW = 12182,
  ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW = 12184,
  ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY = 12185,
  ERROR_WINHTTP_CLIENT_CERT_NO_ACCESS_PRIVATE_KEY = 12186,
  // Cryptography: refused data, key or signature, absent object, bad DER.
  NTE_BAD_DATA = static_cast<int32_t>(0x80090005),
  NTE_BAD_SIGNATURE = static_cast<int32_t>(0x80090006),
  NTE_BAD_KEY = static_cast<int32_t>(0x80090003),
  NTE_NO_KEY = static_cast<int32_t>(0x8009000D),
  CRYPT_E_NOT_FOUND = static_cast<int32_t>(0x80092004),
  CRYPT_E_ASN1_BADTAG = static_cast<int32_t>(0x8009310B),
  STATUS_INVALID_SIGNATURE = static_cast<int32_t>(0xC000A000),
};

// Flag of the codes that carry an errno the table does not map.
constexpr int32_t kDrapeauErrnoBrut = 0x20000000;
constexpr int32_t CodeErrnoBrut(int AErrno) { return kDrapeauErrnoBrut | AErrno; }

// The code for an errno value (0 gives ERROR_SUCCESS).
int32_t CodeDepuisErrno(int AErrno);

// The code for the calling thread's errno, read at once.
int32_t CodeDerniereErreur();

// The system's text for a code, without guarantee of a final full stop;
// empty for a code the platform does not know.
std::string MessageSysteme(int32_t ACode);

// A failed platform call: the operation's name and its code.
class ErreurPlateforme : public std::runtime_error {
 public:
  ErreurPlateforme(std::string AOperation, int32_t ACode);

  const std::string& Operation() const noexcept { return FOperation; }
  int32_t Code() const noexcept { return FCode; }

 private:
  std::string FOperation;
  int32_t FCode;
};

// Throws the ErreurPlateforme of AOperation with the calling thread's errno,
// read at once (before anything else can change it).
[[noreturn]] void LeverDerniereErreur(const char* AOperation);

}  // namespace ql::platform
