#include "core/net/frame.h"

#include <cstring>
#include <vector>

namespace orven {

std::array<std::uint8_t, 4> EncodeFrameLength(std::int32_t length) {
  const auto u = static_cast<std::uint32_t>(length);
  return {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
}

std::int32_t DecodeFrameLength(const std::uint8_t bytes[4]) {
  const std::uint32_t u = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                          (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  return static_cast<std::int32_t>(u);
}

const char* FrameReadName(TFrameRead result) {
  switch (result) {
    case TFrameRead::kDone:
      return "done";
    case TFrameRead::kClosed:
      return "closed";
    case TFrameRead::kTimedOut:
      return "timed out";
    case TFrameRead::kRefused:
      return "refused";
    case TFrameRead::kInterrupted:
      return "interrupted";
    case TFrameRead::kFailed:
      return "failed";
  }
  return "?";
}

namespace {
TFrameRead FromIo(TIoResult r) {
  switch (r) {
    case TIoResult::kDone:
      return TFrameRead::kDone;
    case TIoResult::kClosed:
      return TFrameRead::kClosed;
    case TIoResult::kTimedOut:
      return TFrameRead::kTimedOut;
    case TIoResult::kInterrupted:
      return TFrameRead::kInterrupted;
    case TIoResult::kFailed:
      return TFrameRead::kFailed;
  }
  return TFrameRead::kFailed;
}
}  // namespace

TFrameRead ReadFrame(TTcpConnection& connection, TMemoryStream& body, const TFrameLimits& limits) {
  body.Clear();
  std::uint8_t head[4];
  // The first byte may be long in coming on a connection kept open between
  // requests; once it came, the whole frame must follow promptly, so a peer
  // that stalls half-way loses its connection after `read`.
  if (const auto r = connection.Read(head, 1, limits.idle); r != TIoResult::kDone) return FromIo(r);
  if (const auto r = connection.Read(head + 1, 3, limits.read); r != TIoResult::kDone) return FromIo(r);
  const std::int32_t n = DecodeFrameLength(head);
  if (n < 0 || n > limits.max_body) {
    connection.Close();
    return TFrameRead::kRefused;
  }
  body.SetSize(n);
  if (const auto r = connection.Read(body.Memory(), static_cast<std::size_t>(n), limits.read);
      r != TIoResult::kDone)
    return FromIo(r);
  body.SetPosition(0);
  return TFrameRead::kDone;
}

TIoResult WriteFrame(TTcpConnection& connection, const TMemoryStream& body,
                     std::chrono::milliseconds timeout) {
  // One buffer, so that length and body leave in one write.
  std::vector<std::uint8_t> out(4 + static_cast<std::size_t>(body.Size()));
  const auto head = EncodeFrameLength(static_cast<std::int32_t>(body.Size()));
  std::memcpy(out.data(), head.data(), 4);
  if (body.Size() > 0) std::memcpy(out.data() + 4, body.Memory(), static_cast<std::size_t>(body.Size()));
  return connection.Write(out.data(), out.size(), timeout);
}

}  // namespace orven
