#pragma once
// Frames on the connection (protocol.h): a signed 32-bit big-endian body
// length and the body. One request or answer is one frame.

#include <array>
#include <chrono>
#include <cstdint>

#include "core/net/tcp_connection.h"
#include "core/stream/stream.h"

namespace orven {

std::array<std::uint8_t, 4> EncodeFrameLength(std::int32_t length);
std::int32_t DecodeFrameLength(const std::uint8_t bytes[4]);

struct TFrameLimits {
  // The wait for the first byte of a frame (a connection left idle).
  std::chrono::milliseconds idle{std::chrono::seconds(60)};
  // The rest of the frame, once its first byte came.
  std::chrono::milliseconds read{std::chrono::seconds(30)};
  std::chrono::milliseconds write{std::chrono::seconds(30)};
  // A larger announced length, or a negative one, ends the read.
  std::int32_t max_body = 1 << 20;
};

enum class TFrameRead {
  kDone,
  kClosed,    // the peer closed before or inside the frame
  kTimedOut,  // the frame did not come (whole) in time
  kRefused,   // a negative length or one over the limit
  kInterrupted,
  kFailed,
};
const char* FrameReadName(TFrameRead result);

// Reads one frame into `body` (cleared first; left at position 0). Any
// result but kDone leaves the connection closed.
TFrameRead ReadFrame(TTcpConnection& connection, TMemoryStream& body, const TFrameLimits& limits);
// Writes the whole stream (from its first byte) as one frame.
TIoResult WriteFrame(TTcpConnection& connection, const TMemoryStream& body,
                     std::chrono::milliseconds timeout);

}  // namespace orven
