#pragma once
// Which peers may connect: [PROTOCOL] ALLOWNET, IPv4 networks as
// "address/bits" or single addresses, separated by commas or blanks
// ("127.0.0.0/8, 192.168.1.0/24"). A peer outside every network is closed
// unanswered.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

struct TNetRange {
  std::uint32_t address = 0;  // host byte order, host bits cleared
  int bits = 32;
};

class TPeerFilter {
 public:
  // Throws EInvalid naming the first entry that is not a network.
  static TPeerFilter Parse(std::string_view text);
  // The loop-back network alone.
  static TPeerFilter Loopback();

  // A dotted IPv4 address (an IPv6 peer is refused; "::1" counts as
  // loop-back).
  bool Allows(std::string_view peer_address) const;
  bool Empty() const { return ranges_.empty(); }

 private:
  std::vector<TNetRange> ranges_;
};

std::optional<std::uint32_t> ParseIpv4(std::string_view text);
bool IsLoopbackAddress(std::string_view address);

}  // namespace orven
